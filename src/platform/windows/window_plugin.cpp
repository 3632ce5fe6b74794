#include "window_plugin.hpp"

#include <string>

#include "dpi.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

Plugin window_plugin(HWND window) {
    return [window](std::string_view command, const Payload&) -> std::optional<Reply> {
        if (command == "title") {
            std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
            title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
            return Reply::resolve(to_utf8(title).value_or(std::string{}));
        }
        if (command == "is_maximized") return Reply::resolve(IsZoomed(window) != FALSE);
        if (command == "scale_factor") return Reply::resolve(window_dpi(window) / double{USER_DEFAULT_SCREEN_DPI});
        if (command == "inner_size") {
            // Physical pixels, as the window system counts them.
            RECT client{};
            GetClientRect(window, &client);
            return Reply::resolve({{"width", client.right - client.left}, {"height", client.bottom - client.top}});
        }
        return std::nullopt;
    };
}

}  // namespace brevolan::windows_platform
