#include "command_handler.hpp"

#include <array>

#include "arguments.hpp"

namespace brevolan {

namespace {

constexpr std::string_view kChooseSavePath = "choose_save_path";
constexpr std::string_view kWriteTextFile = "write_text_file";

// Reads the keys in order; the first bad one stops the reading.
template <std::size_t N>
std::variant<std::array<std::string, N>, Reply> read_all(std::string_view command, const Payload& payload,
                                                         const std::array<std::string_view, N>& keys) {
    std::array<std::string, N> values;
    for (std::size_t i = 0; i < N; ++i) {
        auto value = read_text_argument(command, payload, keys[i]);
        if (auto* error = std::get_if<ArgumentError>(&value)) return Reply::reject(std::move(error->text));
        values[i] = std::move(std::get<std::string>(value));
    }
    return values;
}

}  // namespace

std::optional<Reply> handle_command(std::string_view name, const Payload& payload,
                                    NativeCommands& commands) {
    if (name == kWriteTextFile) {
        auto args = read_all<2>(name, payload, {"path", "content"});
        if (auto* reply = std::get_if<Reply>(&args)) return std::move(*reply);
        const auto& [path, content] = std::get<0>(args);
        if (auto error = commands.write_text_file(path, content)) return Reply::reject(std::move(*error));
        return Reply::resolve(nullptr);
    }
    if (name == kChooseSavePath) {
        auto args = read_all<2>(name, payload, {"defaultName", "extension"});
        if (auto* reply = std::get_if<Reply>(&args)) return std::move(*reply);
        const auto& [default_name, extension] = std::get<0>(args);
        if (auto path = commands.choose_save_path(default_name, extension)) return Reply::resolve(std::move(*path));
        return Reply::resolve(nullptr);
    }
    return std::nullopt;
}

}  // namespace brevolan
