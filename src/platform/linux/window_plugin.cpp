#include "window_plugin.hpp"

namespace brevolan::linux_platform {

Plugin window_plugin(GtkWindow* window, GtkWidget* content) {
    return [window, content](std::string_view command, const Payload&) -> std::optional<Reply> {
        const int scale = gtk_widget_get_scale_factor(content);
        if (command == "title") {
            const char* title = gtk_window_get_title(window);
            return Reply::resolve(title ? title : "");
        }
        if (command == "is_maximized") return Reply::resolve(static_cast<bool>(gtk_window_is_maximized(window)));
        if (command == "scale_factor") return Reply::resolve(scale);
        if (command == "inner_size") {
            // Physical pixels, as the window system counts them.
            return Reply::resolve({{"width", gtk_widget_get_allocated_width(content) * scale},
                                   {"height", gtk_widget_get_allocated_height(content) * scale}});
        }
        return std::nullopt;
    };
}

}  // namespace brevolan::linux_platform
