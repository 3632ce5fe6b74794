#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace brevolan::linux_platform {

// Puts exactly the bytes of `content` at `path`. The text goes into a new file in the
// same folder first and replaces the old file only when it is complete, so a failed
// write never leaves a cut-off file behind. Nothing on success, else the error text.
std::optional<std::string> write_text_file(std::string_view path, std::string_view content);

}  // namespace brevolan::linux_platform
