#pragma once
#include <windows.h>

#include <cstdint>

#include "frame_theme.hpp"
#include "page_ends.hpp"
#include "save_dialog.hpp"
#include "shell.hpp"

namespace brevolan::windows_platform {

// The system calls a test may stand in for.
struct ShellSystem {
    SaveDialogFactory save_dialog = create_system_save_dialog;
    DarkFrameSetter dark_frame = set_dark_frame;
    // When a page counts as one that lasted; a test's clock runs faster.
    std::uint64_t page_lasted_ms = PageEndBudget::kLastedMs;
    decltype(&RegisterApplicationRestart) register_restart = RegisterApplicationRestart;
};

// The Windows window and web-view shell: one Win32 window with the system's WebView2
// view, which shows the embedded interface under the program's own scheme. Without a
// usable runtime it shows the runtime's error dialog and ends with exit code 101. While
// another start runs on the same user data, it brings that one's window to the front
// and ends with exit code 0.
class WindowsShell final : public Shell {
public:
    explicit WindowsShell(ShellSystem system = {}) : system_(system) {}
    std::variant<int, ShellError> run(AppContext context) override;

private:
    ShellSystem system_;
};

}  // namespace brevolan::windows_platform
