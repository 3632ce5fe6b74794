#include "view_input_order.hpp"

#include <jsc/jsc.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bridge.hpp"
#include "view_boxes.hpp"

namespace brevolan::linux_platform {

namespace {

// The page tells the host of each key and mouse button it has seen, from the bridge's world,
// where no script of the page can post to it or keep it from hearing an event.
constexpr const char* kSeenChannel = "brevolanSeen";
constexpr const char* kSeenScript = R"js((() => {
  if (window !== window.top) return;
  const host = window.webkit.messageHandlers.brevolanSeen;
  const tell = (kind) => (event) => { if (event.isTrusted) host.postMessage(kind); };
  window.addEventListener("keydown", tell("key"), true);
  window.addEventListener("mousedown", tell("mouse"), true);
  window.addEventListener("mouseup", tell("mouse"), true);
})();)js";

// An event goes on regardless once the page has reported nothing for this long.
constexpr std::chrono::milliseconds kBound{1000};

// Events whose order among each other the user made; everything else passes at once.
bool is_input(GdkEventType type) {
    switch (type) {
    case GDK_MOTION_NOTIFY:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_TOUCHPAD_SWIPE:
    case GDK_TOUCHPAD_PINCH:
        return true;
    default:
        return false;
    }
}

void to_toolkit(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

// The three buttons the page hears a mousedown and a mouseup of; a mouse's further buttons
// (back, forward) are not counted, nor waited for.
bool is_button(const GdkEvent* event) {
    const GdkEventType type = event->type;
    return (type == GDK_BUTTON_PRESS || type == GDK_2BUTTON_PRESS || type == GDK_3BUTTON_PRESS ||
            type == GDK_BUTTON_RELEASE) &&
           event->button.button >= 1 && event->button.button <= 3;
}

// The display follows the first press of a double or triple click with one of its own; the view
// takes only that one, and drops the first when it finds the second queued behind it.
bool is_doubled(const GdkEvent* event) {
    if (event->type != GDK_BUTTON_PRESS) return false;
    const GdkEventPtr next(gdk_event_peek());
    return next && (next->type == GDK_2BUTTON_PRESS || next->type == GDK_3BUTTON_PRESS);
}

}  // namespace

ViewInputOrder::ViewInputOrder(GtkWidget* view, WebKitUserContentManager* manager)
    : view_(view), manager_(manager), order_(kBound) {
    key_handler_ = g_signal_connect(view_, "key-press-event", G_CALLBACK(on_view_key), this);
    seen_handler_ = g_signal_connect(manager_, (std::string("script-message-received::") + kSeenChannel).c_str(),
                                     G_CALLBACK(on_seen), this);
    webkit_user_content_manager_register_script_message_handler_in_world(manager_, kSeenChannel, kBridgeWorld);
    add_bridge_world_script(manager_, kSeenScript);
    dialog_handler_ = g_signal_connect(view_, "script-dialog", G_CALLBACK(on_script_dialog), this);
    option_menu_handler_ = g_signal_connect(view_, "show-option-menu", G_CALLBACK(on_option_menu), this);
    // After the others: a menu another handler declined to show never opens, nor is dismissed.
    context_menu_handler_ = g_signal_connect_after(view_, "context-menu", G_CALLBACK(on_context_menu), this);
    grab_handler_ = g_signal_connect(view_, "grab-notify", G_CALLBACK(on_grab_notify), this);
    dismissed_handler_ = g_signal_connect(view_, "context-menu-dismissed", G_CALLBACK(on_context_menu_dismissed), this);
    gdk_event_handler_set(on_event, this, nullptr);
}

ViewInputOrder::~ViewInputOrder() {
    gdk_event_handler_set(to_toolkit, nullptr, nullptr);
    if (deadline_source_) g_source_remove(deadline_source_);
    g_signal_handler_disconnect(manager_, seen_handler_);
    webkit_user_content_manager_unregister_script_message_handler_in_world(manager_, kSeenChannel, kBridgeWorld);
    for (const gulong handler : {key_handler_, dialog_handler_, option_menu_handler_, context_menu_handler_, dismissed_handler_, grab_handler_})
        g_signal_handler_disconnect(view_, handler);
}

void ViewInputOrder::on_event(GdkEvent* event, gpointer self) { static_cast<ViewInputOrder*>(self)->arrive(event); }

gboolean ViewInputOrder::on_view_key(GtkWidget*, GdkEventKey*, gpointer self) {
    auto* order = static_cast<ViewInputOrder*>(self);
    // WebKit hands a key the page left unhandled to GTK once more, outside of any dispatch here.
    // A key the view hands on to a box it shows never reaches the page.
    if (order->dispatching_ && order->page_hears()) order->reached_view_ = true;
    return FALSE;
}

void ViewInputOrder::on_seen(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    auto* order = static_cast<ViewInputOrder*>(self);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    const GCharPtr text(jsc_value_to_string(value));
    const std::string kind = text ? text.get() : "";
    const auto now = std::chrono::steady_clock::now();
    if (kind == "key") order->order_.seen(InputKind::Key, now);
    else if (kind == "mouse") order->order_.seen(InputKind::Mouse, now);
    order->release();
}

// The box is added to the view once the handlers have run; from now on nothing goes to the page.
gboolean ViewInputOrder::on_script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer self) {
    auto* order = static_cast<ViewInputOrder*>(self);
    order->page_heard_ = false;
    order->order_.forget_passed();
    order->release();
    return FALSE;
}

// The view's own list of options is a window of its own that takes every key and click
// while it shows; it closes when it gives the view back its input.
gboolean ViewInputOrder::on_option_menu(WebKitWebView*, WebKitOptionMenu*, GdkEvent*, GdkRectangle*, gpointer self) {
    auto* order = static_cast<ViewInputOrder*>(self);
    order->select_open_ = true;
    order->order_.forget_passed();
    order->follow_page_hears();
    return FALSE;
}

// While a window outside the view holds the toolkit's grab (a list, a menu, a modal dialog of
// the host), the toolkit gives it what is made over the view.
void ViewInputOrder::on_grab_notify(GtkWidget*, gboolean was_grabbed, gpointer self) {
    auto* order = static_cast<ViewInputOrder*>(self);
    order->shadowed_ = !was_grabbed;
    if (was_grabbed) order->select_open_ = false;
    order->follow_page_hears();
}

gboolean ViewInputOrder::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer self) {
    auto* order = static_cast<ViewInputOrder*>(self);
    order->context_menu_open_ = true;
    order->follow_page_hears();
    return FALSE;
}

void ViewInputOrder::on_context_menu_dismissed(WebKitWebView*, gpointer self) {
    auto* order = static_cast<ViewInputOrder*>(self);
    order->context_menu_open_ = false;
    order->follow_page_hears();
}

bool ViewInputOrder::page_hears() const {
    return !select_open_ && !context_menu_open_ && !shadowed_ && !shows_box(view_);
}

void ViewInputOrder::follow_page_hears() {
    const bool hears = page_hears();
    if (hears == page_heard_) return;
    page_heard_ = hears;
    order_.forget_passed();
    release();
}

gboolean ViewInputOrder::on_deadline(gpointer self) {
    auto* order = static_cast<ViewInputOrder*>(self);
    order->deadline_source_ = 0;
    order->release();
    return G_SOURCE_REMOVE;
}

void ViewInputOrder::arrive(GdkEvent* event) {
    const GdkEventType type = event->type;
    if (!is_input(type)) {
        gtk_main_do_event(event);
        return;
    }
    follow_page_hears();
    const InputKind kind = type == GDK_KEY_PRESS ? InputKind::Key
                           : is_button(event) && into_view(event) ? InputKind::Mouse
                                                                  : InputKind::Other;
    if (order_.passes_now(kind)) {
        order_.passed(dispatch(event));
        return;
    }
    // Held, the first press of a double click would find nothing queued behind it and count
    // as a click of its own; it is dropped here as the view would drop it.
    if (!(kind == InputKind::Mouse && is_doubled(event)))
        order_.hold(GdkEventPtr(gdk_event_copy(event)), kind, std::chrono::steady_clock::now());
    release();
}

// Only the view's own window leads to the page; a box drawn inside the view has windows of its own.
bool ViewInputOrder::into_view(GdkEvent* event) const { return gtk_get_event_widget(event) == view_ && page_hears(); }

void ViewInputOrder::retarget(GdkEvent* event) const {
    switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_SCROLL:
        break;
    default:
        return;  // crossings and motion of a window that is gone mean nothing any more
    }
    GdkWindow* window = event->any.window;
    if (window && !gdk_window_is_destroyed(window) && gtk_get_event_widget(event)) return;
    // A key goes to the focus of the window it was typed in, a pointer event to what now lies
    // under the point it was made at, which is the view or what it shows.
    const bool pointer = event->type != GDK_KEY_PRESS && event->type != GDK_KEY_RELEASE;
    GdkWindow* to = pointer ? gtk_widget_get_window(view_) : gtk_widget_get_window(gtk_widget_get_toplevel(view_));
    if (!to) return;
    if (window) g_object_unref(window);
    event->any.window = GDK_WINDOW(g_object_ref(to));
    gdouble root_x = 0, root_y = 0;
    if (!pointer || !gdk_event_get_root_coords(event, &root_x, &root_y)) return;
    gint origin_x = 0, origin_y = 0;
    gdk_window_get_origin(to, &origin_x, &origin_y);
    const gdouble x = root_x - origin_x, y = root_y - origin_y;
    switch (event->type) {
    case GDK_SCROLL:
        event->scroll.x = x;
        event->scroll.y = y;
        break;
    default:
        event->button.x = x;
        event->button.y = y;
    }
}

InputKind ViewInputOrder::dispatch(GdkEvent* event) {
    retarget(event);
    // Before GTK takes it: the view looks at the queue behind a press the same way.
    const bool mouse = is_button(event) && into_view(event) && !is_doubled(event);
    dispatching_ = event->type == GDK_KEY_PRESS;
    reached_view_ = false;
    gtk_main_do_event(event);
    dispatching_ = false;
    // A click or key may have closed a box; what follows it goes to the page again.
    follow_page_hears();
    return reached_view_ ? InputKind::Key : mouse ? InputKind::Mouse : InputKind::Other;
}

void ViewInputOrder::release() {
    // An event handed on may close a box and ask for a release; the one under way goes on.
    if (releasing_) return;
    releasing_ = true;
    const auto now = std::chrono::steady_clock::now();
    order_.release(now, [this](GdkEventPtr event) { return dispatch(event.get()); });
    releasing_ = false;
    const auto deadline = order_.deadline();
    if (!deadline || deadline_source_) return;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
    deadline_source_ = g_timeout_add(static_cast<guint>(std::max<long long>(wait.count(), 0)), on_deadline, this);
}

}  // namespace brevolan::linux_platform
