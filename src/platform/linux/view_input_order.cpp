#include "view_input_order.hpp"

#include <jsc/jsc.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bridge.hpp"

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
    gdk_event_handler_set(on_event, this, nullptr);
}

ViewInputOrder::~ViewInputOrder() {
    gdk_event_handler_set(to_toolkit, nullptr, nullptr);
    if (deadline_source_) g_source_remove(deadline_source_);
    g_signal_handler_disconnect(manager_, seen_handler_);
    webkit_user_content_manager_unregister_script_message_handler_in_world(manager_, kSeenChannel, kBridgeWorld);
    g_signal_handler_disconnect(view_, key_handler_);
}

void ViewInputOrder::on_event(GdkEvent* event, gpointer self) { static_cast<ViewInputOrder*>(self)->arrive(event); }

gboolean ViewInputOrder::on_view_key(GtkWidget*, GdkEventKey*, gpointer self) {
    auto* order = static_cast<ViewInputOrder*>(self);
    // WebKit hands a key the page left unhandled to GTK once more, outside of any dispatch here.
    if (order->dispatching_) order->reached_view_ = true;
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

bool ViewInputOrder::into_view(GdkEvent* event) const {
    GtkWidget* target = gtk_get_event_widget(event);
    return target && (target == view_ || gtk_widget_is_ancestor(target, view_));
}

InputKind ViewInputOrder::dispatch(GdkEvent* event) {
    // Before GTK takes it: the view looks at the queue behind a press the same way.
    const bool mouse = is_button(event) && into_view(event) && !is_doubled(event);
    dispatching_ = event->type == GDK_KEY_PRESS;
    reached_view_ = false;
    gtk_main_do_event(event);
    dispatching_ = false;
    return reached_view_ ? InputKind::Key : mouse ? InputKind::Mouse : InputKind::Other;
}

void ViewInputOrder::release() {
    const auto now = std::chrono::steady_clock::now();
    order_.release(now, [this](GdkEventPtr event) { return dispatch(event.get()); });
    const auto deadline = order_.deadline();
    if (!deadline || deadline_source_) return;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
    deadline_source_ = g_timeout_add(static_cast<guint>(std::max<long long>(wait.count(), 0)), on_deadline, this);
}

}  // namespace brevolan::linux_platform
