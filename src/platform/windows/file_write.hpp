#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace brevolan::windows_platform {

// Puts exactly the bytes of `content` at `path` (relative to the current folder when it
// is not absolute). The text goes into a new file in the same folder first, which
// takes the old file's place only when it is complete, so a failed write never leaves a
// cut-off file behind; it takes over the old file's attributes. Nothing on success,
// else the error text.
std::optional<std::string> write_text_file(std::string_view path, std::string_view content);

}  // namespace brevolan::windows_platform
