#include "bridge.hpp"

#include <algorithm>
#include <memory>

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

using json = nlohmann::json;

// A field of the expected type, nothing when it is absent; a field of another type makes
// the whole message malformed.
struct Fields {
    const json& message;
    bool malformed = false;

    template <typename T>
    std::optional<T> get(const char* name, bool (json::*is_type)() const noexcept) {
        const auto found = message.find(name);
        if (found == message.end()) return std::nullopt;
        if (!((*found).*is_type)()) {
            malformed = true;
            return std::nullopt;
        }
        return found->get<T>();
    }
    bool flag(const char* name) { return get<bool>(name, &json::is_boolean).value_or(false); }
    // A list of texts.
    std::optional<std::vector<std::string>> texts(const char* name) {
        const auto found = message.find(name);
        if (found == message.end()) return std::nullopt;
        if (!found->is_array() || !std::all_of(found->begin(), found->end(), [](const json& item) { return item.is_string(); })) {
            malformed = true;
            return std::nullopt;
        }
        return found->get<std::vector<std::string>>();
    }
};

// The call's fields; a message with any of them of a wrong type reads as no call at all,
// which the calls refuse as invalid.
BridgeMessage read_fields(const json& message) {
    Fields fields{message};
    BridgeMessage read{fields.get<std::string>("cmd", &json::is_string),
                       fields.get<std::string>("args", &json::is_string),
                       fields.flag("bytes"),
                       fields.flag("pieced"),
                       fields.get<std::uint64_t>("call", &json::is_number_unsigned),
                       fields.get<std::string>("key", &json::is_string),
                       fields.texts("pieces"),
                       fields.flag("done")};
    return fields.malformed ? BridgeMessage{} : std::move(read);
}

// The answer to one message, or nothing for a message that is no call.
std::optional<std::string> answer(const BridgeTargets& targets, const Sender& sender, const std::string& text) {
    // Read as the page's arguments are, so that half of a surrogate pair in any of its texts
    // arrives as U+FFFD rather than leaving the call without an answer.
    const Payload parsed = payload_from_text(text);
    const auto* message_value = std::get_if<json>(&parsed);
    if (message_value == nullptr || !message_value->is_object()) return std::nullopt;
    const json& message = *message_value;
    const RequestSource source{sender.url, targets.context->window.label, sender.main_frame};
    Fields flush{message};
    if (flush.flag("flushed")) {
        if (is_local_request(source) && targets.page_flushed) targets.page_flushed();
        return std::nullopt;
    }
    const auto id = message.find("id");
    if (id == message.end() || !id->is_number_unsigned()) return std::nullopt;
    const Reply reply = targets.calls->answer(flush.malformed ? BridgeMessage{} : read_fields(message), source);
    const json wire{{"id", *id}, {"ok", reply.ok}, {"value", reply.value}};
    return wire.dump(-1, ' ', false, json::error_handler_t::replace);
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

// How many documents the view has begun to load. A reply belongs to the document that
// asked: a later one numbers its calls from 1 again and would take it for one of its own.
using DocumentCount = std::shared_ptr<std::uint64_t>;

// Answers a message from the window's message loop, not inside the runtime's event: a
// command may show a modal dialog, and the runtime's other events must go on meanwhile.
// The answer goes to `target`, which the task keeps alive until then, while the document
// that sent the message is still there.
template <typename Target>
void answer_later(const BridgeTargets* targets, const DocumentCount& documents, Sender sender, std::string text,
                  ComPtr<Target> target) {
    targets->later([targets, documents, sent_in = *documents, sender = std::move(sender), text = std::move(text),
                    target = std::move(target)] {
        const auto reply = answer(*targets, sender, text);
        if (reply && *documents == sent_in) target->PostWebMessageAsJson(to_wide(*reply).c_str());
    });
}

HRESULT watch_frame(ICoreWebView2Frame* frame, const BridgeTargets* targets, const DocumentCount& documents) {
    const ComPtr<ICoreWebView2Frame2> messaging = query<ICoreWebView2Frame2>(frame);
    if (!messaging) return S_OK;  // a runtime whose frames cannot post messages
    const auto handler = callback<ICoreWebView2FrameWebMessageReceivedEventHandler>(
        [targets, documents](ICoreWebView2Frame* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
            auto [source, text] = read_message(args);
            if (auto frame = query<ICoreWebView2Frame2>(sender))
                answer_later(targets, documents, {std::move(source), false}, std::move(text), std::move(frame));
            return S_OK;
        });
    EventRegistrationToken token{};
    return messaging->add_WebMessageReceived(handler.get(), &token);
}

}  // namespace

HRESULT install_bridge(ICoreWebView2* view, const BridgeTargets* targets) {
    HRESULT result = view->AddScriptToExecuteOnDocumentCreated(to_wide(invoke_script(kPostSetup)).c_str(), nullptr);
    if (FAILED(result)) return result;

    const auto documents = std::make_shared<std::uint64_t>(0);
    // Raised before a new document's first script, and not for a move inside the document.
    const auto on_document = callback<ICoreWebView2ContentLoadingEventHandler>(
        [documents](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
            ++*documents;
            return S_OK;
        });
    EventRegistrationToken token{};
    result = view->add_ContentLoading(on_document.get(), &token);
    if (FAILED(result)) return result;

    const auto on_message = callback<ICoreWebView2WebMessageReceivedEventHandler>(
        [targets, documents](ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
            // The view's own event is raised only for its top-level document.
            auto [source, text] = read_message(args);
            answer_later(targets, documents, {std::move(source), true}, std::move(text), retained(sender));
            return S_OK;
        });
    result = view->add_WebMessageReceived(on_message.get(), &token);
    if (FAILED(result)) return result;

    // Frames post to their own event; they are answered, and refused, like any sender.
    const ComPtr<ICoreWebView2_4> frames = query<ICoreWebView2_4>(view);
    if (!frames) return S_OK;
    const auto on_frame = callback<ICoreWebView2FrameCreatedEventHandler>(
        [targets, documents](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
            ComPtr<ICoreWebView2Frame> frame;
            if (SUCCEEDED(args->get_Frame(frame.put())) && frame) watch_frame(frame.get(), targets, documents);
            return S_OK;
        });
    return frames->add_FrameCreated(on_frame.get(), &token);
}

}  // namespace brevolan::windows_platform
