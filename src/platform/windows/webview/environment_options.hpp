#pragma once
// What the shell asks of the web view's environment: the runtime version its SDK was
// made for, and the program's own scheme, so that the interface's pages have the origin
// "brevolan://localhost" on every platform (the local database belongs to that origin).
#include "WebView2.h"
#include "handles.hpp"

namespace brevolan::windows_platform {

ComPtr<ICoreWebView2EnvironmentOptions> environment_options();

}  // namespace brevolan::windows_platform
