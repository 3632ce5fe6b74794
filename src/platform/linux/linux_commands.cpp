#include "linux_commands.hpp"

#include "file_write.hpp"
#include "save_dialog.hpp"

namespace brevolan::linux_platform {

std::optional<std::string> LinuxCommands::choose_save_path(std::string_view default_name,
                                                           std::string_view extension) {
    return linux_platform::choose_save_path(default_name, extension);
}

std::optional<std::string> LinuxCommands::write_text_file(std::string_view path, std::string_view content) {
    return linux_platform::write_text_file(path, content);
}

}  // namespace brevolan::linux_platform
