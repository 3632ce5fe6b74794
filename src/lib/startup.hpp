#pragma once
#include "app_context.hpp"
#include "shell.hpp"

namespace brevolan {

using ContextBuilder = AppContext (*)(AssetDescription);

// Builds the application context on a thread with an 8 MiB stack, hands it to the shell
// and ends the process when the shell's event loop ends. Every failure on the way ends
// the process with exit code 101 after a report on standard error.
[[noreturn]] void run_startup(Shell& shell, AssetDescription assets,
                              ContextBuilder builder = build_app_context);

}  // namespace brevolan
