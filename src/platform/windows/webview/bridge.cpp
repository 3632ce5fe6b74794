#include "bridge.hpp"

#include "com_object.hpp"
#include "taken_text.hpp"

namespace brevolan::windows_platform {

namespace {

// Runs before the page's own scripts, in every document; only the own top-level
// document gets the function. Replies are {id, ok, value}: the promise is settled with
// exactly the value the host chose, a rejection included.
constexpr const wchar_t* kInvokeScript = LR"js((() => {
  if (window.top !== window || !/^brevolan:\/\/localhost(?:[/?#]|$)/.test(location.href)) return;
  const channel = window.chrome.webview;
  const pending = new Map();
  let last = 0;
  channel.addEventListener("message", (event) => {
    const reply = event.data;
    const settle = reply && pending.get(reply.id);
    if (!settle) return;
    pending.delete(reply.id);
    settle(reply);
  });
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
    message.id = ++last;
    pending.set(message.id, (reply) => (reply.ok ? resolve : reject)(reply.value));
    channel.postMessage(message);
  });
  Object.defineProperty(window, "brevolanHost", {
    value: Object.freeze({ invoke }), writable: false, configurable: false, enumerable: false });
})();)js";

struct Sender {
    std::string url;  // the document that sent the message, when it sent it
    bool main_frame;
};

// The answer to one message, or nothing for a message that is no call.
std::optional<std::string> answer(const BridgeTargets& targets, const Sender& sender, const std::string& text) {
    const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object()) return std::nullopt;
    const RequestSource source{sender.url, targets.context->window.label, sender.main_frame};
    if (message.value("flushed", false)) {
        if (is_local_request(source) && targets.page_flushed) targets.page_flushed();
        return std::nullopt;
    }
    const auto id = message.find("id");
    const auto name = message.find("cmd");
    if (id == message.end() || !id->is_number_unsigned() || name == message.end() || !name->is_string())
        return std::nullopt;
    const auto args = message.find("args");
    const Payload payload = message.value("bytes", false) ? Payload{RawBytes{}}
                            : args != message.end() && args->is_string()
                                ? payload_from_text(args->get<std::string>())
                                : Payload{nlohmann::json(nullptr)};
    const Reply reply = dispatch(targets.context->access, *targets.plugins, *targets.commands,
                                 name->get<std::string>(), payload, source);
    const nlohmann::json wire{{"id", *id}, {"ok", reply.ok}, {"value", reply.value}};
    return wire.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The sender and text of a message, from the view's or a frame's event.
template <typename Args>
std::pair<std::string, std::string> read_message(Args* args) {
    LPWSTR source = nullptr;
    LPWSTR json = nullptr;
    args->get_Source(&source);
    args->get_WebMessageAsJson(&json);
    return {taken_text(source), taken_text(json)};
}

HRESULT watch_frame(ICoreWebView2Frame* frame, const BridgeTargets* targets) {
    const ComPtr<ICoreWebView2Frame2> messaging = query<ICoreWebView2Frame2>(frame);
    if (!messaging) return S_OK;  // a runtime whose frames cannot post messages
    const auto handler = callback<ICoreWebView2FrameWebMessageReceivedEventHandler>(
        [targets](ICoreWebView2Frame* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
            const auto [source, text] = read_message(args);
            const auto reply = answer(*targets, {source, false}, text);
            if (const auto frame = query<ICoreWebView2Frame2>(sender); frame && reply)
                frame->PostWebMessageAsJson(to_wide(*reply).c_str());
            return S_OK;
        });
    EventRegistrationToken token{};
    return messaging->add_WebMessageReceived(handler.get(), &token);
}

}  // namespace

HRESULT install_bridge(ICoreWebView2* view, const BridgeTargets* targets) {
    HRESULT result = view->AddScriptToExecuteOnDocumentCreated(kInvokeScript, nullptr);
    if (FAILED(result)) return result;

    const auto on_message = callback<ICoreWebView2WebMessageReceivedEventHandler>(
        [targets](ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
            // The view's own event is raised only for its top-level document.
            const auto [source, text] = read_message(args);
            if (const auto reply = answer(*targets, {source, true}, text))
                sender->PostWebMessageAsJson(to_wide(*reply).c_str());
            return S_OK;
        });
    EventRegistrationToken token{};
    result = view->add_WebMessageReceived(on_message.get(), &token);
    if (FAILED(result)) return result;

    // Frames post to their own event; they are answered, and refused, like any sender.
    const ComPtr<ICoreWebView2_4> frames = query<ICoreWebView2_4>(view);
    if (!frames) return S_OK;
    const auto on_frame = callback<ICoreWebView2FrameCreatedEventHandler>(
        [targets](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
            ComPtr<ICoreWebView2Frame> frame;
            if (SUCCEEDED(args->get_Frame(frame.put())) && frame) watch_frame(frame.get(), targets);
            return S_OK;
        });
    return frames->add_FrameCreated(on_frame.get(), &token);
}

}  // namespace brevolan::windows_platform
