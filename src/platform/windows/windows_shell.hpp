#pragma once
#include "shell.hpp"

namespace brevolan::windows_platform {

// The Windows window and web-view shell. No WebView2 backend can be built here yet, so
// it stops where the web view would be created: with the runtime's own error dialog when
// no runtime is installed, and with exit code 101 and the report on standard error in
// every case.
class WindowsShell final : public Shell {
public:
    std::variant<int, ShellError> run(AppContext context) override;
};

}  // namespace brevolan::windows_platform
