#pragma once
// The view stays on the program's own pages: every navigation of the top-level document
// to another origin, other than to the page's own blob addresses, is cancelled (links, drops, redirects, `location`, forms), no new
// window opens, and the context menu offers editing entries only.
#include "WebView2.h"

namespace brevolan::windows_platform {

HRESULT guard_navigation(ICoreWebView2* view);

}  // namespace brevolan::windows_platform
