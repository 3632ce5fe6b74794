/*
 * Walks bytes as UTF-8, one sequence at a time. Both public functions steer by one signed length:
 * a positive count is a valid sequence to copy or skip, a negative one a broken stretch to replace
 * or reject. The length is never zero, so their loops keep advancing.
 */
#include "utf8.hpp"

#include <cstddef>
#include <cstdint>

namespace brevolan {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid sequence starting at bytes[i], or the number of bytes that form
// one maximal invalid subpart (at least 1) as a negative number.
int sequence_length(std::string_view bytes, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    const std::uint8_t b0 = at(i);
    if (b0 < 0x80) return 1;
    int need;
    // Only the second byte's range depends on the lead: E0 and F0 raise its minimum to shut out
    // overlong forms, ED lowers its maximum to shut out surrogates, and F4 to stop at U+10FFFF.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return -1;
    }
    for (int k = 1; k <= need; ++k) {
        // The byte that breaks a sequence is not counted, so it is read again as a possible lead:
        // E2 82 41 gives -2, one replacement, and then a plain 41.
        if (i + k >= bytes.size()) return -k;
        const std::uint8_t b = at(i + k);
        const std::uint8_t min = k == 1 ? lo : 0x80;
        const std::uint8_t max = k == 1 ? hi : 0xBF;
        if (b < min || b > max) return -k;
    }
    return need + 1;
}
}  // namespace

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const int n = sequence_length(bytes, i);
        if (n > 0) {
            out.append(bytes.substr(i, static_cast<std::size_t>(n)));
            i += static_cast<std::size_t>(n);
        } else {
            out.append(kReplacement);
            i += static_cast<std::size_t>(-n);
        }
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const int n = sequence_length(bytes, i);
        if (n < 0) return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace brevolan
