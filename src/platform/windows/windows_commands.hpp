#pragma once
#include "native_commands.hpp"

namespace brevolan::windows_platform {

// The program's own commands on Windows: the common item dialog and the file calls.
class WindowsCommands final : public NativeCommands {
public:
    std::optional<std::string> choose_save_path(std::string_view default_name,
                                                std::string_view extension) override;
    std::optional<std::string> write_text_file(std::string_view path, std::string_view content) override;
};

}  // namespace brevolan::windows_platform
