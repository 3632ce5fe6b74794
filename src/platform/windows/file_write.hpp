#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace brevolan::windows_platform {

// Puts exactly the bytes of `content` at `path` (relative to the current folder when it
// is not absolute). The text goes into a new file in the same folder first, which
// takes the old file's place only when it is complete, so a failed write never leaves a
// cut-off file behind; it takes over the old file's attributes, security descriptor,
// creation time and streams. While another program holds the file open without letting it
// be replaced, the text is written over it instead. After a failure the old or the new
// text is at `path`; when neither could be put there, both stay beside it until a later
// write to `path` succeeds. Nothing when the new text is at `path` and on the disk, so
// that it outlasts a power cut, else the error text.
std::optional<std::string> write_text_file(std::string_view path, std::string_view content);

// The system's calls that put the new file in place and on the disk, apart so that the
// file systems' rarer failures of them can be shown.
struct FilePlacing {
    decltype(&ReplaceFileW) replace = ReplaceFileW;
    decltype(&MoveFileExW) move = MoveFileExW;
    decltype(&FlushFileBuffers) flush = FlushFileBuffers;
};
std::optional<std::string> write_text_file(std::string_view path, std::string_view content, const FilePlacing& placing);

}  // namespace brevolan::windows_platform
