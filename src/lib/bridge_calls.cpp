#include "bridge_calls.hpp"

#include <iterator>
#include <utility>

namespace brevolan {

namespace {

constexpr const char* kInvalidMessage = "invalid invoke message";

// The answer for a sender that may not make the command, or nothing when it may.
std::optional<Reply> refusal(const AccessList& access, std::string_view command, const RequestSource& source) {
    const Route route = check_access(access, command, source);
    if (route.kind == Route::Kind::Refused) return Reply::reject(route.error);
    return std::nullopt;
}

}  // namespace

BridgeCalls::BridgeCalls(const AccessList& access, const Plugins& plugins, NativeCommands& commands, Clock clock,
                         CallLimits limits)
    : access_(access), plugins_(plugins), commands_(commands), clock_(std::move(clock)), limits_(limits) {}

Reply BridgeCalls::answer(const BridgeMessage& message, const RequestSource& source) {
    drop_idle();
    if (message.call) return go_on(message, source);
    if (!message.cmd) return Reply::reject(kInvalidMessage);
    if (message.pieced) return open(message, source);
    const Payload payload = message.bytes  ? Payload{RawBytes{}}
                            : message.args ? payload_from_text(*message.args)
                                           : Payload{nlohmann::json(nullptr)};
    return dispatch_call(*message.cmd, payload, source);
}

Reply BridgeCalls::dispatch_call(const std::string& command, const Payload& payload, const RequestSource& source) {
    return dispatch(access_, plugins_, commands_, command, payload, source);
}

Reply BridgeCalls::open(const BridgeMessage& message, const RequestSource& source) {
    // A sender that may not make the call may not start one either, and hears why.
    if (auto refused = refusal(access_, *message.cmd, source)) return std::move(*refused);
    const std::size_t bytes = message.args ? message.args->size() : 0;
    if (open_.size() >= limits_.open_calls || bytes > limits_.held_bytes - held_bytes_)
        return Reply::reject(kInvalidMessage);
    Payload args = payload_from_text(message.args.value_or(""));
    auto* object = std::get_if<nlohmann::json>(&args);
    if (object == nullptr || !object->is_object()) return Reply::reject(kInvalidMessage);
    const std::uint64_t call = ++last_call_;
    open_.emplace(call, Open{*message.cmd, std::move(*object), clock_(), bytes});
    held_bytes_ += bytes;
    return Reply::resolve(call);
}

Reply BridgeCalls::go_on(const BridgeMessage& message, const RequestSource& source) {
    const auto found = open_.find(*message.call);
    if (found == open_.end()) return Reply::reject(kInvalidMessage);
    // The parts of a call come from where the call could have come from, or not at all.
    if (auto refused = refusal(access_, found->second.command, source)) return std::move(*refused);
    if (message.done) {
        Open call = std::move(found->second);
        close(found);
        return dispatch_call(call.command, Payload{std::move(call.args)}, source);
    }
    nlohmann::json& args = found->second.args;
    const auto target = message.key ? args.find(*message.key) : args.end();
    std::size_t bytes = 0;
    if (message.pieces)
        for (const std::string& piece : *message.pieces) bytes += piece.size();
    // A call that lost a part can only end in a wrong text, so it ends here; the others
    // go on as they were.
    if (!message.pieces || target == args.end() || !target->is_string() ||
        bytes > limits_.held_bytes - held_bytes_) {
        close(found);
        return Reply::reject(kInvalidMessage);
    }
    std::string& text = target->get_ref<std::string&>();
    for (const std::string& piece : *message.pieces) text += piece;
    found->second.last_part = clock_();
    found->second.bytes += bytes;
    held_bytes_ += bytes;
    return Reply::resolve(nullptr);
}

void BridgeCalls::close(std::map<std::uint64_t, Open>::iterator call) {
    held_bytes_ -= call->second.bytes;
    open_.erase(call);
}

void BridgeCalls::drop_idle() {
    const auto now = clock_();
    for (auto call = open_.begin(); call != open_.end();) {
        const auto next = std::next(call);
        if (now - call->second.last_part > kIdleLimit) close(call);
        call = next;
    }
}

}  // namespace brevolan
