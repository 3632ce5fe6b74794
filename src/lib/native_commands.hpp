#pragma once
// The platform's side of the program's two own commands.
#include <optional>
#include <string>
#include <string_view>

namespace brevolan {

class NativeCommands {
public:
    virtual ~NativeCommands() = default;
    // The chosen path, or nothing when the dialog was cancelled or failed.
    virtual std::optional<std::string> choose_save_path(std::string_view default_name,
                                                        std::string_view extension) = 0;
    // Nothing on success, else the error text.
    virtual std::optional<std::string> write_text_file(std::string_view path,
                                                       std::string_view content) = 0;
};

}  // namespace brevolan
