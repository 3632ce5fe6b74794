#include "caseless_hash.hpp"

#include <windows.h>

#include <string>

namespace brevolan::windows_platform {

std::uint64_t caseless_hash(std::wstring_view text) {
    std::wstring lower(text);
    if (!lower.empty()) CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t unit : lower) {
        hash ^= static_cast<std::uint16_t>(unit);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace brevolan::windows_platform
