#pragma once
// What a request carries besides its name, and what it is answered with.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace brevolan {

// A body that is not JSON arrives as bytes.
struct RawBytes {
    std::string data;
};

using Payload = std::variant<nlohmann::json, RawBytes>;

// Parses the argument text the page sent, an escaped lone surrogate read as U+FFFD;
// anything that is not JSON stays bytes.
Payload payload_from_text(std::string_view text);

struct Reply {
    bool ok;  // resolve (true) or reject (false) the caller's promise
    nlohmann::json value;

    static Reply resolve(nlohmann::json v) { return {true, std::move(v)}; }
    static Reply reject(std::string text) { return {false, std::move(text)}; }
};

// The reply as JSON text for the page; invalid UTF-8 in strings becomes U+FFFD.
std::string reply_wire_text(const Reply& reply);

}  // namespace brevolan
