#pragma once
#include <webkit2/webkit2.h>

#include <functional>

#include "shell.hpp"

namespace brevolan::linux_platform {

// The Linux window and web-view shell: one GTK window with a WebKitGTK view that shows
// the embedded interface under the program's own scheme.
class GtkShell final : public Shell {
public:
    // Called once the view exists, before the start page loads; only test builds use it.
    using ViewExtension = std::function<void(WebKitWebView*, WebKitUserContentManager*)>;

    GtkShell() = default;
    explicit GtkShell(ViewExtension extension) : extension_(std::move(extension)) {}

    std::variant<int, ShellError> run(AppContext context) override;

private:
    ViewExtension extension_;
};

}  // namespace brevolan::linux_platform
