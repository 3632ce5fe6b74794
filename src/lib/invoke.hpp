#pragma once
// One request of the page, from the access check to its answer.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "access_check.hpp"
#include "native_commands.hpp"
#include "payload.hpp"

namespace brevolan {

// A plugin answers the commands of its group it knows, and nothing for the others.
using Plugin = std::function<std::optional<Reply>(std::string_view command, const Payload& payload)>;
using Plugins = std::map<std::string, Plugin, std::less<>>;

// The read-only application queries.
Plugin app_plugin();

Reply dispatch(const AccessList& access, const Plugins& plugins, NativeCommands& commands,
               std::string_view name, const Payload& payload, const RequestSource& source);

}  // namespace brevolan
