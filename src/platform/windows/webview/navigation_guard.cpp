#include "navigation_guard.hpp"

#include <array>
#include <string>
#include <string_view>

#include "access_check.hpp"
#include "app_config.hpp"
#include "com_object.hpp"
#include "taken_text.hpp"

namespace brevolan::windows_platform {

namespace {

// The own pages, and the page's own blob addresses: a download link of the page starts
// as a navigation to one, which becomes the download.
bool may_navigate_to(std::string_view uri) {
    static const std::string own_blobs = "blob:" + std::string(config::kOrigin) + "/";
    return has_own_origin(uri) || uri.starts_with(own_blobs);
}

// The entries that edit text; back, forward, reload, save, print, links, images and
// the developer tools go.
constexpr std::array<std::string_view, 9> kEditingEntries{
    "cut", "copy", "paste", "pasteAndMatchStyle", "undo", "redo", "selectAll", "emoji", "spellCheck"};

bool is_editing_entry(ICoreWebView2ContextMenuItem* item) {
    COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind{};
    item->get_Kind(&kind);
    if (kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR) return true;
    LPWSTR name = nullptr;
    item->get_Name(&name);
    const std::string text = taken_text(name);
    for (std::string_view entry : kEditingEntries)
        if (text == entry) return true;
    return false;
}

bool is_separator(ICoreWebView2ContextMenuItemCollection* items, UINT32 index) {
    ComPtr<ICoreWebView2ContextMenuItem> item;
    if (FAILED(items->GetValueAtIndex(index, item.put())) || !item) return false;
    COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind{};
    item->get_Kind(&kind);
    return kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR;
}

// Keeps the editing entries, and a separator only between two of them.
void keep_editing_entries(ICoreWebView2ContextMenuItemCollection* items) {
    UINT32 count = 0;
    items->get_Count(&count);
    for (UINT32 i = count; i-- > 0;) {
        ComPtr<ICoreWebView2ContextMenuItem> item;
        if (FAILED(items->GetValueAtIndex(i, item.put())) || !item || !is_editing_entry(item.get()))
            items->RemoveValueAtIndex(i);
    }
    items->get_Count(&count);
    for (UINT32 i = count; i-- > 0;) {
        const bool edge = i == 0 || i + 1 == count;
        if (is_separator(items, i) && (edge || is_separator(items, i - 1))) {
            items->RemoveValueAtIndex(i);
            --count;
        }
    }
}

}  // namespace

HRESULT guard_navigation(ICoreWebView2* view) {
    EventRegistrationToken token{};
    const auto on_navigation = callback<ICoreWebView2NavigationStartingEventHandler>(
        [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            LPWSTR uri = nullptr;
            args->get_Uri(&uri);
            if (!may_navigate_to(taken_text(uri))) args->put_Cancel(TRUE);
            return S_OK;
        });
    HRESULT result = view->add_NavigationStarting(on_navigation.get(), &token);
    if (FAILED(result)) return result;

    // Handled without a new view: the request is dropped.
    const auto on_new_window = callback<ICoreWebView2NewWindowRequestedEventHandler>(
        [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) { return args->put_Handled(TRUE); });
    result = view->add_NewWindowRequested(on_new_window.get(), &token);
    if (FAILED(result)) return result;

    const ComPtr<ICoreWebView2_11> menus = query<ICoreWebView2_11>(view);
    if (!menus) return S_OK;
    const auto on_menu = callback<ICoreWebView2ContextMenuRequestedEventHandler>(
        [](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) {
            ComPtr<ICoreWebView2ContextMenuItemCollection> items;
            if (SUCCEEDED(args->get_MenuItems(items.put())) && items) keep_editing_entries(items.get());
            return S_OK;
        });
    return menus->add_ContextMenuRequested(on_menu.get(), &token);
}

}  // namespace brevolan::windows_platform
