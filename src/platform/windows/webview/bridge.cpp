#include "bridge.hpp"

#include <algorithm>

#include "com_object.hpp"
#include "page_script.hpp"
#include "taken_text.hpp"

namespace brevolan::windows_platform {

namespace {

// How the page's `invoke` posts: it runs before the page's own scripts, in every document,
// and only the own top-level document gets the function. Each message carries an id, and
// the host's reply {id, ok, value} comes back with it.
constexpr const char* kPostSetup = R"js(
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
  const post = (message) => new Promise((resolve) => {
    const id = ++last;
    pending.set(id, resolve);
    channel.postMessage({ ...message, id });
  });)js";

struct Sender {
    std::string url;  // the document that sent the message, when it sent it
    bool main_frame;
};

template <typename T>
std::optional<T> field(const nlohmann::json& message, const char* name, bool (nlohmann::json::*is_type)() const noexcept) {
    const auto found = message.find(name);
    if (found == message.end() || !((*found).*is_type)()) return std::nullopt;
    return found->get<T>();
}

// A list of texts, or nothing when the field is anything else.
std::optional<std::vector<std::string>> texts(const nlohmann::json& message, const char* name) {
    const auto found = message.find(name);
    if (found == message.end() || !found->is_array()) return std::nullopt;
    if (!std::all_of(found->begin(), found->end(), [](const nlohmann::json& item) { return item.is_string(); }))
        return std::nullopt;
    return found->get<std::vector<std::string>>();
}

BridgeMessage read_fields(const nlohmann::json& message) {
    using json = nlohmann::json;
    const auto text = [&](const char* name) { return field<std::string>(message, name, &json::is_string); };
    const auto flag = [&](const char* name) { return field<bool>(message, name, &json::is_boolean).value_or(false); };
    return {text("cmd"), text("args"), flag("bytes"), flag("pieced"),
            field<std::uint64_t>(message, "call", &json::is_number_unsigned), text("key"), texts(message, "pieces"),
            flag("done")};
}

// The answer to one message, or nothing for a message that is no call.
std::optional<std::string> answer(const BridgeTargets& targets, const Sender& sender, const std::string& text) {
    // Read as the page's arguments are, so that half of a surrogate pair in any of its texts
    // arrives as U+FFFD rather than leaving the call without an answer.
    const Payload parsed = payload_from_text(text);
    const auto* message_value = std::get_if<nlohmann::json>(&parsed);
    if (message_value == nullptr || !message_value->is_object()) return std::nullopt;
    const nlohmann::json& message = *message_value;
    const RequestSource source{sender.url, targets.context->window.label, sender.main_frame};
    if (message.value("flushed", false)) {
        if (is_local_request(source) && targets.page_flushed) targets.page_flushed();
        return std::nullopt;
    }
    const auto id = message.find("id");
    if (id == message.end() || !id->is_number_unsigned()) return std::nullopt;
    const Reply reply = targets.calls->answer(read_fields(message), source);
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
    HRESULT result = view->AddScriptToExecuteOnDocumentCreated(to_wide(invoke_script(kPostSetup)).c_str(), nullptr);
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
