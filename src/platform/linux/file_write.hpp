#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace brevolan::linux_platform {

// Puts exactly the bytes of `content` at `path`. The text goes into a new file in the
// same folder first and replaces the old file only when it is complete, so a failed
// write leaves the old file as it was. Where a new file cannot take the old one's place
// without changing its owner, permissions or links (a hard link, a folder without write
// permission), the text is written into the file itself; devices and pipes get the
// bytes directly. A link is written through. Nothing on success, else the error text.
std::optional<std::string> write_text_file(std::string_view path, std::string_view content);

}  // namespace brevolan::linux_platform
