#include "fatal_report.hpp"

#include <atomic>
#include <cstdio>
#include <string>

#include "system_thread.hpp"

namespace brevolan {

namespace {
std::atomic<bool> g_reported{false};

// Paths relative to the source tree, as a developer reads them.
std::string_view relative_source(std::string_view file) {
    const std::size_t at = file.rfind("/src/");
    return at == std::string_view::npos ? file : file.substr(at + 1);
}
}  // namespace

void write_fatal_report(std::string_view thread_name, std::string_view message,
                        std::source_location where) {
    std::string text = "\nthread '" + std::string(thread_name) + "' (" +
                       std::to_string(current_thread_id()) + ") panicked at " +
                       std::string(relative_source(where.file_name())) + ":" +
                       std::to_string(where.line()) + ":" + std::to_string(where.column()) + ":\n" +
                       std::string(message) + "\n";
    if (!g_reported.exchange(true))
        text += "note: run the program under gdb with `catch throw` to obtain a stack trace\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace brevolan
