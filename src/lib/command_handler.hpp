#pragma once
#include <optional>
#include <string_view>

#include "native_commands.hpp"
#include "payload.hpp"

namespace brevolan {

// Runs `choose_save_path` or `write_text_file` and gives their answer; nothing for any
// other name, which the caller then refuses as not found.
std::optional<Reply> handle_command(std::string_view name, const Payload& payload,
                                    NativeCommands& commands);

}  // namespace brevolan
