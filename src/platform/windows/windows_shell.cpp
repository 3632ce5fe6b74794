#include "windows_shell.hpp"

#include <source_location>

#include "fatal_report.hpp"
#include "webview_runtime.hpp"

namespace brevolan::windows_platform {

std::variant<int, ShellError> WindowsShell::run(AppContext) {
    std::string reason = "this build cannot show its interface in the WebView2 Runtime yet";
    if (!webview_runtime_installed()) {
        show_missing_runtime_dialog();
        reason = "WebView2 Runtime not found";
    }
    write_fatal_report("main", "Failed to setup app: " + reason, std::source_location::current());
    return kFatalExitCode;
}

}  // namespace brevolan::windows_platform
