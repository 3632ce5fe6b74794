#pragma once
#include "native_commands.hpp"
#include "save_dialog.hpp"

namespace brevolan::windows_platform {

// The program's own commands on Windows: the common item dialog and the file calls.
class WindowsCommands final : public NativeCommands {
public:
    explicit WindowsCommands(SaveDialogFactory save_dialog = create_system_save_dialog) : save_dialog_(save_dialog) {}
    std::optional<std::string> choose_save_path(std::string_view default_name,
                                                std::string_view extension) override;
    std::optional<std::string> write_text_file(std::string_view path, std::string_view content) override;
    // Closes a save dialog that is open, as cancelled.
    void close_dialog() { shown_.close(); }
    // From now on a save dialog asked for answers as cancelled, without opening: the
    // program is ending.
    void refuse_dialogs() { refusing_ = true; }
    // `told` hears of a save dialog's window once it is on screen, and of nothing once it is gone.
    void tell_dialog_window(std::function<void(HWND window)> told) { shown_.tell_window(std::move(told)); }

private:
    SaveDialogFactory save_dialog_;
    ShownDialog shown_;
    bool refusing_ = false;
};

}  // namespace brevolan::windows_platform
