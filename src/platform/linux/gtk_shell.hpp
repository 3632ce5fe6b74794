#pragma once
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>

#include "page_ends.hpp"
#include "shell.hpp"

namespace brevolan::linux_platform {

// The Linux window and web-view shell: one GTK window with a WebKitGTK view that shows
// the embedded interface under the program's own scheme.
class GtkShell final : public Shell {
public:
    // Called once the view exists, before the start page loads; only test builds use it.
    using ViewExtension = std::function<void(WebKitWebView*, WebKitUserContentManager*)>;

    GtkShell() = default;
    // `page_lasted_ms`: when a page counts as one that lasted; shorter only in test builds.
    explicit GtkShell(ViewExtension extension, std::uint64_t page_lasted_ms = PageEndBudget::kLastedMs)
        : extension_(std::move(extension)), page_lasted_ms_(page_lasted_ms) {}

    std::variant<int, ShellError> run(AppContext context) override;

private:
    ViewExtension extension_;
    std::uint64_t page_lasted_ms_ = PageEndBudget::kLastedMs;
};

}  // namespace brevolan::linux_platform
