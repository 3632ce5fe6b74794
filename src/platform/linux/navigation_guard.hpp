#pragma once
// The view shows the program and nothing else: no navigation leaves the own origin
// (links, dropped links or files, redirects, `location` changes, forms, new windows are
// refused), and WebKit's context menu offers only the editing and clipboard entries,
// never Back, Forward, Stop, Reload or opening a link.
#include <webkit2/webkit2.h>

namespace brevolan::linux_platform {

void guard_navigation(WebKitWebView* view);

}  // namespace brevolan::linux_platform
