#pragma once
// The plugin commands the page may call: the read-only application and window queries,
// for local pages of the window "main" only. The program's own commands have no entry.
#include <array>
#include <string_view>

namespace brevolan::config {

struct Grant {
    std::string_view command;
    std::string_view window_pattern;
};

inline constexpr std::array kAllowedCommands{
    Grant{"plugin:app|name", "main"},
    Grant{"plugin:app|version", "main"},
    Grant{"plugin:window|inner_size", "main"},
    Grant{"plugin:window|is_maximized", "main"},
    Grant{"plugin:window|scale_factor", "main"},
    Grant{"plugin:window|title", "main"},
};

}  // namespace brevolan::config
