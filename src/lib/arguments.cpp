/*
 * Takes one string out of a command's payload, or builds the text that says why it cannot. The
 * checks run from the outside in (payload kind, object, key, value type), and the first that fails
 * decides the message. Nothing is converted, so a number or boolean is reported rather than turned
 * into text.
 */
#include "arguments.hpp"

namespace brevolan {

namespace {

std::string in_backticks(std::string_view s) { return "`" + std::string(s) + "`"; }

// Scalars are quoted with their value, containers only named: 5 gives "integer `5`", while [5]
// gives "sequence".
std::string found_part(const nlohmann::json& value) {
    using nlohmann::json;
    switch (value.type()) {
        case json::value_t::null: return "unit value";
        case json::value_t::boolean: return "boolean " + in_backticks(value.dump());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "integer " + in_backticks(value.dump());
        case json::value_t::number_float: return "floating point " + in_backticks(value.dump());
        case json::value_t::array: return "sequence";
        case json::value_t::object: return "map";
        default: return "unknown value";
    }
}

}  // namespace

std::variant<std::string, ArgumentError> read_text_argument(std::string_view command,
                                                            const Payload& payload,
                                                            std::string_view key) {
    const auto error = [&](const std::string& detail) {
        return ArgumentError{"invalid args " + in_backticks(key) + " for command " + in_backticks(command) + ": " + detail};
    };
    const std::string cmd(command);
    const std::string k(key);
    // This must precede the std::get below, which throws when the payload holds bytes.
    if (std::holds_alternative<RawBytes>(payload))
        return error("command " + cmd + " expected a value for key " + k + " but the IPC call used a bytes payload");

    const nlohmann::json& json = std::get<nlohmann::json>(payload);
    // A null payload, as BridgeCalls passes for a message without arguments, therefore reads as a
    // missing key.
    if (!json.is_object()) return error("command " + cmd + " missing required key " + k);
    const auto member = json.find(k);
    if (member == json.end()) return error("command " + cmd + " missing required key " + k);
    if (member->is_string()) return member->get<std::string>();
    return error("invalid type: " + found_part(*member) + ", expected a string");
}

}  // namespace brevolan
