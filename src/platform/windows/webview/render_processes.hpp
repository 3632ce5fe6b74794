#pragma once
// Ending the page's render process, for a page that no longer answers. The runtime then
// reports the process's exit as it would a crash, and the page can be loaded anew.
#include <windows.h>

#include "WebView2.h"

namespace brevolan::windows_platform {

// Ends the render processes of the environment; how many it ended. The shell has one
// view, on its own origin, so every render process of its environment is that page's.
int end_render_processes(ICoreWebView2Environment* environment);

}  // namespace brevolan::windows_platform
