#pragma once
// The report of an unrecoverable failure on standard error.
#include <source_location>
#include <string_view>

namespace brevolan {

inline constexpr int kFatalExitCode = 101;

// Writes the report for the calling thread: its name, its id, where the failure was
// detected and the message.
void write_fatal_report(std::string_view thread_name, std::string_view message,
                        std::source_location where);

}  // namespace brevolan
