#pragma once
// The narrow interface a platform's window and web-view shell offers the start-up routine.
#include <string>
#include <variant>

#include "app_context.hpp"

namespace brevolan {

struct ShellError {
    std::string diagnostic;
};

class Shell {
public:
    virtual ~Shell() = default;
    // Builds the application from the context and runs the event loop on the calling
    // thread. Answers the process's exit code when the loop has ended, or the error that
    // kept the application from being built.
    virtual std::variant<int, ShellError> run(AppContext context) = 0;
};

}  // namespace brevolan
