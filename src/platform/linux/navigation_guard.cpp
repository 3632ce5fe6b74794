#include "navigation_guard.hpp"

#include <string>

#include "access_check.hpp"
#include "app_config.hpp"

namespace brevolan::linux_platform {

namespace {

// The own pages, and the page's own blob addresses, which its downloads use.
bool may_navigate_to(std::string_view uri) {
    static const std::string own_blobs = "blob:" + std::string(config::kOrigin) + "/";
    return has_own_origin(uri) || uri.starts_with(own_blobs);
}

// Frames of the page go by the same rule, as WebKit does not tell them apart here.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    bool allowed = false;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        allowed = uri && may_navigate_to(uri);
    }
    if (allowed) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

bool is_editing_entry(WebKitContextMenuAction action) {
    switch (action) {
        case WEBKIT_CONTEXT_MENU_ACTION_COPY:
        case WEBKIT_CONTEXT_MENU_ACTION_CUT:
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
        case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
        case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
        case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
        case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
        case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
        case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
        case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
        case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
        case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
        case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
            return true;
        default:
            return false;
    }
}

// Keeps the editing entries and the separators between them; no menu at all when none
// is left.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
    bool after_entry = false;
    for (guint i = webkit_context_menu_get_n_items(menu); i-- > 0;) {
        WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, i);
        const bool separator = webkit_context_menu_item_is_separator(item);
        const bool keep = separator ? after_entry : is_editing_entry(webkit_context_menu_item_get_stock_action(item));
        if (!keep) {
            webkit_context_menu_remove(menu, item);
            continue;
        }
        after_entry = !separator;
    }
    // A separator may now lead the menu.
    if (webkit_context_menu_get_n_items(menu) > 0) {
        WebKitContextMenuItem* first = webkit_context_menu_get_item_at_position(menu, 0);
        if (webkit_context_menu_item_is_separator(first)) webkit_context_menu_remove(menu, first);
    }
    return webkit_context_menu_get_n_items(menu) == 0;
}

}  // namespace

void guard_navigation(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace brevolan::linux_platform
