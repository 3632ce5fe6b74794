#include "payload.hpp"

#include <charconv>

namespace brevolan {

namespace {

constexpr std::string_view kReplacementEscape = "\\ufffd";

// The code unit of a "\uXXXX" escape at text[i], if one is there.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t i) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return std::nullopt;
    unsigned unit = 0;
    const char* first = text.data() + i + 2;
    const auto [end, error] = std::from_chars(first, first + 4, unit, 16);
    if (error != std::errc{} || end != first + 4) return std::nullopt;
    return unit;
}

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A string of the page may hold half of a surrogate pair, which `JSON.stringify` writes
// as an escape that no UTF-8 text can carry; each such half becomes U+FFFD.
std::string with_lone_surrogates_replaced(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '\\') {
            out += text[i++];
            continue;
        }
        const std::optional<unsigned> unit = escaped_unit(text, i);
        if (!unit) {
            // Any other escape: its two characters stay as they are.
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        if (is_high_surrogate(*unit)) {
            const std::optional<unsigned> next = escaped_unit(text, i + 6);
            if (next && is_low_surrogate(*next)) {
                out.append(text.substr(i, 12));
                i += 12;
                continue;
            }
            out += kReplacementEscape;
        } else if (is_low_surrogate(*unit)) {
            out += kReplacementEscape;
        } else {
            out.append(text.substr(i, 6));
        }
        i += 6;
    }
    return out;
}

}  // namespace

Payload payload_from_text(std::string_view text) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) value = nlohmann::json::parse(with_lone_surrogates_replaced(text), nullptr, false);
    if (value.is_discarded()) return RawBytes{std::string(text)};
    return value;
}

std::string reply_wire_text(const Reply& reply) {
    const nlohmann::json wire{{"ok", reply.ok}, {"value", reply.value}};
    return wire.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace brevolan
