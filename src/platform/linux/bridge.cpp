#include "bridge.hpp"

#include <jsc/jsc.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app_config.hpp"
#include "gobject_handles.hpp"
#include "page_script.hpp"

namespace brevolan::linux_platform {

namespace {

// Reachable from every frame and every document the view shows. The host cannot tell
// who sent a message here, so every request on it is judged as coming from a frame.
constexpr const char* kOpenChannel = "brevolanHost";

// Registered only in the bridge's own script world, which no script of a page can
// enter: only the bridge script below runs there, and only in the top-level document
// of the own origin.
constexpr const char* kBridgeChannel = "brevolanBridge";

// How the page's `invoke` posts, in the page's own world of every top-level document. In
// a document of the own address it waits for the port the bridge script hands over and
// sends each message through it; anywhere else the message goes to the open channel and
// is refused there. The reply is JSON text {ok, value}.
constexpr const char* kPostSetup = R"js(
  const open = window.webkit.messageHandlers.brevolanHost;
  const own = window === window.top && /^brevolan:\/\/localhost([/?#]|$)/.test(location.href);
  const pending = new Map();
  const queued = [];
  let port = null;
  let next = 0;
  if (own) {
    window.addEventListener("message", (event) => {
      if (port || event.source !== window || event.data !== "brevolan-bridge" || event.ports.length !== 1) return;
      event.stopImmediatePropagation();
      port = event.ports[0];
      port.onmessage = ({ data }) => {
        const call = pending.get(data.id);
        pending.delete(data.id);
        if ("text" in data) call.resolve(data.text);
        else call.reject(data.error);
      };
      for (const message of queued.splice(0)) port.postMessage(message);
    }, true);
  }
  const post = (message) => {
    const sent = own
      ? new Promise((resolve, reject) => {
          const id = ++next;
          pending.set(id, { resolve, reject });
          if (port) port.postMessage({ id, message });
          else queued.push({ id, message });
        })
      : open.postMessage(message);
    return sent.then((text) => JSON.parse(text));
  };)js";

// In the bridge's world of the own top-level document: hands the page one end of a
// channel and passes what arrives on it to the bridge channel, together with the
// document's address and place as this world sees them at that moment.
constexpr const char* kBridgeScript = R"js((() => {
  if (window !== window.top) return;
  const bridge = window.webkit.messageHandlers.brevolanBridge;
  const channel = new MessageChannel();
  const fields = [["cmd", "string"], ["args", "string"], ["bytes", "boolean"], ["pieced", "boolean"],
                  ["call", "number"], ["key", "string"], ["done", "boolean"]];
  channel.port1.onmessage = ({ data }) => {
    const id = data && data.id;
    const message = (data && data.message) || {};
    const forwarded = {};
    for (const [field, type] of fields) if (typeof message[field] === type) forwarded[field] = message[field];
    if (Array.isArray(message.pieces)) forwarded.pieces = message.pieces;
    forwarded.url = location.href;
    forwarded.top = window === window.top;
    bridge.postMessage(forwarded).then(
      (text) => channel.port1.postMessage({ id, text }),
      (error) => channel.port1.postMessage({ id, error: String(error && error.message ? error.message : error) }));
  };
  window.postMessage("brevolan-bridge", location.origin, [channel.port2]);
})();)js";

GObjectPtr<JSCValue> property(JSCValue* object, const char* name) {
    return GObjectPtr<JSCValue>(jsc_value_object_get_property(object, name));
}

std::optional<std::string> string_property(JSCValue* object, const char* name) {
    const GObjectPtr<JSCValue> value = property(object, name);
    if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
    const GCharPtr text(jsc_value_to_string(value.get()));
    return text ? std::optional<std::string>(text.get()) : std::nullopt;
}

bool is_true(JSCValue* object, const char* name) {
    const GObjectPtr<JSCValue> value = property(object, name);
    return value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
}

// A call number is a whole number the host handed out, so a positive integer.
std::optional<std::uint64_t> call_property(JSCValue* object, const char* name) {
    const GObjectPtr<JSCValue> value = property(object, name);
    if (!value || !jsc_value_is_number(value.get())) return std::nullopt;
    const double number = jsc_value_to_double(value.get());
    if (!(number >= 1 && number <= 9007199254740991.0) || number != static_cast<double>(static_cast<std::uint64_t>(number)))
        return std::nullopt;
    return static_cast<std::uint64_t>(number);
}

// A list of texts, or nothing when the value is anything else.
std::optional<std::vector<std::string>> texts_property(JSCValue* object, const char* name) {
    const GObjectPtr<JSCValue> list = property(object, name);
    if (!list || !jsc_value_is_array(list.get())) return std::nullopt;
    const GObjectPtr<JSCValue> length = property(list.get(), "length");
    const auto count = static_cast<unsigned>(jsc_value_to_int32(length.get()));
    std::vector<std::string> texts;
    texts.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const GObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(list.get(), i));
        if (!jsc_value_is_string(item.get())) return std::nullopt;
        const GCharPtr text(jsc_value_to_string(item.get()));
        texts.emplace_back(text ? text.get() : "");
    }
    return texts;
}

BridgeMessage read_message(JSCValue* message) {
    return {string_property(message, "cmd"),   string_property(message, "args"),
            is_true(message, "bytes"),         is_true(message, "pieced"),
            call_property(message, "call"),    string_property(message, "key"),
            texts_property(message, "pieces"), is_true(message, "done")};
}

void send(WebKitScriptMessageReply* reply, JSCValue* message, const Reply& answer) {
    const std::string text = reply_wire_text(answer);
    const GObjectPtr<JSCValue> value(jsc_value_new_string(jsc_value_get_context(message), text.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
}

void answer(BridgeTargets& targets, JSCValue* message, WebKitScriptMessageReply* reply, bool from_bridge_world) {
    if (!jsc_value_is_object(message)) {
        send(reply, message, Reply::reject("invalid invoke message"));
        return;
    }
    const std::string url = from_bridge_world ? string_property(message, "url").value_or("") : std::string{};
    const RequestSource source{url, targets.context->window.label, from_bridge_world && is_true(message, "top")};
    send(reply, message, targets.calls->answer(read_message(message), source));
}

gboolean on_open_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    answer(*static_cast<BridgeTargets*>(data), message, reply, false);
    return TRUE;
}

gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
    answer(*static_cast<BridgeTargets*>(data), message, reply, true);
    return TRUE;
}

// Into top-level documents at their start; `world` null is the page's own world.
void add_script(WebKitUserContentManager* manager, const char* source, const char* world,
                const char* const* allowed) {
    constexpr auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    constexpr auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
    WebKitUserScript* script = world ? webkit_user_script_new_for_world(source, frames, time, world, allowed, nullptr)
                                     : webkit_user_script_new(source, frames, time, allowed, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

}  // namespace

void install_bridge(WebKitUserContentManager* manager, BridgeTargets* targets) {
    g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kOpenChannel).c_str(),
                     G_CALLBACK(on_open_message), targets);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kOpenChannel, nullptr);
    g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kBridgeChannel).c_str(),
                     G_CALLBACK(on_bridge_message), targets);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kBridgeChannel, kBridgeWorld);

    add_script(manager, invoke_script(kPostSetup).c_str(), nullptr, nullptr);
    add_bridge_world_script(manager, kBridgeScript);
}

void add_bridge_world_script(WebKitUserContentManager* manager, const char* source) {
    const std::string own_pages = std::string(config::kOrigin) + "/*";
    const char* const allowed[] = {own_pages.c_str(), nullptr};
    add_script(manager, source, kBridgeWorld, allowed);
}

}  // namespace brevolan::linux_platform
