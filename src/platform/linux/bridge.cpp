#include "bridge.hpp"

#include <jsc/jsc.h>

#include "gobject_handles.hpp"

namespace brevolan::linux_platform {

namespace {

constexpr const char* kChannel = "brevolanHost";

// Runs before the page's own scripts. The reply is JSON text {ok, value}, so the promise
// is settled with exactly the value the host chose, a rejection included.
constexpr const char* kInvokeScript = R"js((() => {
  const channel = window.webkit.messageHandlers.brevolanHost;
  const invoke = (command, args = {}, options = {}) => new Promise((resolve, reject) => {
    let message;
    try {
      const bytes = args instanceof ArrayBuffer || ArrayBuffer.isView(args);
      message = bytes
        ? { cmd: String(command), bytes: true }
        : { cmd: String(command), args: JSON.stringify(args) ?? "null" };
    } catch (error) {
      reject(String(error && error.message ? error.message : error));
      return;
    }
    channel.postMessage(message).then(
      (text) => { const reply = JSON.parse(text); (reply.ok ? resolve : reject)(reply.value); },
      (error) => reject(String(error && error.message ? error.message : error)));
  });
  Object.defineProperty(window, "brevolanHost", {
    value: Object.freeze({ invoke }), writable: false, configurable: false, enumerable: false });
})();)js";

std::string string_property(JSCValue* object, const char* name) {
    const GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
    if (!value || !jsc_value_is_string(value.get())) return {};
    const GCharPtr text(jsc_value_to_string(value.get()));
    return text ? std::string(text.get()) : std::string{};
}

bool is_true(JSCValue* object, const char* name) {
    const GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
    return value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
}

void send(WebKitScriptMessageReply* reply, JSCValue* message, const Reply& answer) {
    const std::string text = reply_wire_text(answer);
    const GObjectPtr<JSCValue> value(jsc_value_new_string(jsc_value_get_context(message), text.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
    const auto* targets = static_cast<BridgeTargets*>(data);
    if (!jsc_value_is_object(message)) {
        send(reply, message, Reply::reject("invalid invoke message"));
        return TRUE;
    }
    const std::string name = string_property(message, "cmd");
    const Payload payload = is_true(message, "bytes") ? Payload{RawBytes{}}
                                                      : payload_from_text(string_property(message, "args"));
    // The sender's origin is that of the page the view shows; the script is injected into
    // top-level pages only.
    const char* uri = webkit_web_view_get_uri(targets->view);
    const RequestSource source{uri ? uri : "", targets->context->window.label, true};
    send(reply, message,
         dispatch(targets->context->access, *targets->plugins, *targets->commands, name, payload, source));
    return TRUE;
}

}  // namespace

void install_bridge(WebKitUserContentManager* manager, BridgeTargets* targets) {
    const std::string signal = std::string("script-message-with-reply-received::") + kChannel;
    g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), targets);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kChannel, nullptr);
    WebKitUserScript* script = webkit_user_script_new(kInvokeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

}  // namespace brevolan::linux_platform
