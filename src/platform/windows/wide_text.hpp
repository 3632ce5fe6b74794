#pragma once
// Texts between the program (UTF-8) and the system's calls (UTF-16).
#include <optional>
#include <string>
#include <string_view>

namespace brevolan::windows_platform {

// Every character, a NUL included; the system reads the result up to its first NUL.
std::wstring to_wide(std::string_view utf8);

// Nothing when the text is not well-formed UTF-16 (an unpaired surrogate).
std::optional<std::string> to_utf8(std::wstring_view utf16);

}  // namespace brevolan::windows_platform
