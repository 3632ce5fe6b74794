#include "windows_commands.hpp"

#include "file_write.hpp"

namespace brevolan::windows_platform {

std::optional<std::string> WindowsCommands::choose_save_path(std::string_view default_name,
                                                             std::string_view extension) {
    // The page stays usable while the dialog is open; a second one would hide the first.
    // Without an owner the open one may lie behind the main window, where the user looks
    // for it in vain.
    if (refusing_) return std::nullopt;
    if (shown_.showing()) {
        shown_.bring_to_front();
        return std::nullopt;
    }
    return windows_platform::choose_save_path(default_name, extension, save_dialog_, &shown_);
}

std::optional<std::string> WindowsCommands::write_text_file(std::string_view path, std::string_view content) {
    return windows_platform::write_text_file(path, content);
}

}  // namespace brevolan::windows_platform
