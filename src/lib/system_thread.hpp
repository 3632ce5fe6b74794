#pragma once
// The system's threads, as far as the start-up routine needs them. Each platform
// provides these in its own source file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevolan {

struct ThreadFailure {
    enum class Step { Create, Wait };
    Step step;
    std::string system_error;  // the system's code and message
};

// A descriptive name for the thread that builds the application context, no longer than
// the system keeps.
std::string_view context_builder_thread_name();

// Runs `body(argument)` on a new thread with that name and `stack_reservation` bytes
// reserved for its stack, and waits for it to end, without a time-out.
std::optional<ThreadFailure> run_thread_and_wait(std::string_view name, std::size_t stack_reservation,
                                                 void (*body)(void*), void* argument);

// The system's numeric id of the calling thread.
std::uint64_t current_thread_id();

}  // namespace brevolan
