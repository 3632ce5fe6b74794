#pragma once
#include <webkit2/webkit2.h>

#include <string>

#include "notice_bar.hpp"

namespace brevolan::linux_platform {

// The address of the interface's first page.
std::string start_page_uri();

// When the view's web process crashes or is killed, the window would keep its last
// frame and take no input. The start page is loaded again instead (the work state is in
// the local database) and the user is told so. `notice` must outlive the view.
void reload_when_page_process_ends(WebKitWebView* view, NoticeBar* notice);

}  // namespace brevolan::linux_platform
