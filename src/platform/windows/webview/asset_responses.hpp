#pragma once
// The program's own scheme in the web view: every request under it answered from the
// embedded asset table by the shared asset server.
#include "WebView2.h"
#include "asset_table.hpp"

namespace brevolan::windows_platform {

HRESULT serve_own_scheme(ICoreWebView2* view, ICoreWebView2Environment* environment, const AssetTable& table);

}  // namespace brevolan::windows_platform
