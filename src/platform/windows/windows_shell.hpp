#pragma once
#include "shell.hpp"

namespace brevolan::windows_platform {

// The Windows window and web-view shell: one Win32 window with the system's WebView2
// view, which shows the embedded interface under the program's own scheme. Without an
// installed runtime it shows the runtime's error dialog and ends with exit code 101.
class WindowsShell final : public Shell {
public:
    std::variant<int, ShellError> run(AppContext context) override;
};

}  // namespace brevolan::windows_platform
