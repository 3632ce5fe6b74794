#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace brevolan::linux_platform {

// The GTK save dialog, without owner window, offering one file type "Brevolan" with the
// pattern "*." + extension and proposing `default_name`. Blocks until it is closed;
// answers the chosen path, or nothing when it was cancelled or failed. When the default
// extension completes the typed name into that of an existing file, the user is asked
// before it is replaced; declining answers nothing. Asked again while it is open, it brings
// the open dialog to the front and answers nothing at once.
std::optional<std::string> choose_save_path(std::string_view default_name, std::string_view extension);

// The path as the dialog's default extension completes it: a name without any ending
// gets "." + extension.
std::string with_default_extension(std::string path, std::string_view extension);

}  // namespace brevolan::linux_platform
