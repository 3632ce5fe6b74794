#include "payload.hpp"

namespace brevolan {

Payload payload_from_text(std::string_view text) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) return RawBytes{std::string(text)};
    return value;
}

std::string reply_wire_text(const Reply& reply) {
    const nlohmann::json wire{{"ok", reply.ok}, {"value", reply.value}};
    return wire.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace brevolan
