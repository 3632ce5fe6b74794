#include "script_dialogs.hpp"

#include <commctrl.h>

#include <memory>
#include <string>

#include "app_config.hpp"
#include "com_object.hpp"
#include "handles.hpp"
#include "webview_runtime.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

namespace {

struct PageDialog {
    COREWEBVIEW2_SCRIPT_DIALOG_KIND kind;
    std::wstring message;
    ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs> args;
    ComPtr<ICoreWebView2Deferral> deferral;
};

// Modal on the main window, as the runtime's own box would be. A question (`confirm`) has
// "OK" and "Abbrechen"; an alert, and any kind the interface does not use, only "OK".
void show(const PageDialog& dialog, HWND window) {
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = IsWindow(window) ? window : nullptr;
    config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW;
    const bool question = dialog.kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM;
    config.dwCommonButtons = question ? TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON : TDCBF_OK_BUTTON;
    const std::wstring title = to_wide(config::kProductName);
    config.pszWindowTitle = title.c_str();
    config.pszContent = dialog.message.c_str();
    config.pfCallback = on_dialog_event;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(window);
    int pressed = IDCANCEL;
    TaskDialogIndirect(&config, &pressed, nullptr, nullptr);
    // Not accepted, a question is answered "cancel" and a question before leaving keeps the page.
    if (pressed == IDOK && dialog.kind != COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD) dialog.args->Accept();
}

}  // namespace

HRESULT show_script_dialogs(ICoreWebView2* view, ScriptDialogHost host) {
    const auto shared = std::make_shared<ScriptDialogHost>(std::move(host));
    const auto on_opening = callback<ICoreWebView2ScriptDialogOpeningEventHandler>(
        [shared](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
            auto dialog = std::make_shared<PageDialog>();
            LPWSTR raw = nullptr;
            if (FAILED(args->get_Kind(&dialog->kind)) || FAILED(args->get_Message(&raw))) return S_OK;
            const CoTaskMemPtr<wchar_t> message(raw);
            if (message) dialog->message = message.get();
            dialog->args = retained(args);
            // Without the deferral the runtime would answer the page as soon as this returns.
            if (FAILED(args->GetDeferral(dialog->deferral.put())) || !dialog->deferral) return S_OK;
            shared->open_changed(true);
            shared->later([shared, dialog] {
                show(*dialog, shared->window);
                dialog->deferral->Complete();
                shared->open_changed(false);
            });
            return S_OK;
        });
    EventRegistrationToken token{};
    return view->add_ScriptDialogOpening(on_opening.get(), &token);
}

}  // namespace brevolan::windows_platform
