#pragma once
// The page's downloads (backups, pictures, the Lagefilm text) go where the web view puts
// them, the user's Downloads folder, under a name of their own, without a question for
// each file; the web view's own notice tells where, and closes with its own button. It
// opens at the view's lower left, over the map, rather than over the toolbar.
#include <functional>

#include "WebView2.h"

namespace brevolan::windows_platform {

// `started` runs inside the runtime's event for each download that starts.
HRESULT keep_downloads(ICoreWebView2* view, UINT dpi, std::function<void()> started);

// Places the notice again for a monitor of another scale.
void place_download_notice(ICoreWebView2* view, UINT dpi);

}  // namespace brevolan::windows_platform
