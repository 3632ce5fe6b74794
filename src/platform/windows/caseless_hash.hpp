#pragma once
// A short, stable mark of a name the file system compares without regard to case.
#include <cstdint>
#include <string_view>

namespace brevolan::windows_platform {

// FNV-1a over the text's UTF-16 units, in lower case.
std::uint64_t caseless_hash(std::wstring_view text);

}  // namespace brevolan::windows_platform
