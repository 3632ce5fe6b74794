#include "invoke.hpp"

#include "app_config.hpp"
#include "command_handler.hpp"

namespace brevolan {

Plugin app_plugin() {
    return [](std::string_view command, const Payload&) -> std::optional<Reply> {
        if (command == "name") return Reply::resolve(std::string(config::kProductName));
        if (command == "version") return Reply::resolve(std::string(config::kVersion));
        return std::nullopt;
    };
}

Reply dispatch(const AccessList& access, const Plugins& plugins, NativeCommands& commands,
               std::string_view name, const Payload& payload, const RequestSource& source) {
    const Route route = check_access(access, name, source);
    switch (route.kind) {
        case Route::Kind::Refused: return Reply::reject(route.error);
        case Route::Kind::Plugin: {
            const auto plugin = plugins.find(route.group);
            if (plugin != plugins.end())
                if (auto reply = plugin->second(route.command, payload)) return std::move(*reply);
            return Reply::reject(not_found_text(route.command));
        }
        case Route::Kind::Handler: break;
    }
    if (auto reply = handle_command(name, payload, commands)) return std::move(*reply);
    return Reply::reject(not_found_text(name));
}

}  // namespace brevolan
