#pragma once
#include <shobjidl.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brevolan::windows_platform {

// Makes the dialog object; the system's file save dialog unless a test supplies another.
using SaveDialogFactory = HRESULT (*)(IFileSaveDialog** dialog);

HRESULT create_system_save_dialog(IFileSaveDialog** dialog);

// The dialog while it is shown, so that the program can close it when it ends: it has no
// owner window that would take it along.
class ShownDialog {
public:
    ShownDialog() = default;
    ShownDialog(const ShownDialog&) = delete;
    ShownDialog& operator=(const ShownDialog&) = delete;
    // Ends the dialog as cancelled; nothing when none is shown.
    void close();
    // Brings the dialog in front of other windows, the maximised main window among them.
    void bring_to_front();
    bool showing() const { return dialog_ != nullptr; }
    // `told` hears of each dialog's window once it is on screen, and of nothing once it
    // is gone: for a later start of the program, which raises it in place of the main window.
    void tell_window(std::function<void(HWND window)> told) { told_ = std::move(told); }

private:
    friend class ShownScope;
    IFileSaveDialog* dialog_ = nullptr;
    std::function<void(HWND)> told_;
};

// The common item dialog for saving, without owner window, offering one file type
// "Brevolan" with the pattern "*." + extension and proposing `default_name`. Blocks
// until it is closed; answers the chosen file-system path, or nothing when it was
// cancelled or any step failed.
// `shown`, when given, holds the dialog while it is shown.
std::optional<std::string> choose_save_path(std::string_view default_name, std::string_view extension,
                                            SaveDialogFactory create = create_system_save_dialog,
                                            ShownDialog* shown = nullptr);

}  // namespace brevolan::windows_platform
