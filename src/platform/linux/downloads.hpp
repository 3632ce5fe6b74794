#pragma once
#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

#include "notice_bar.hpp"

namespace brevolan::linux_platform {

// Lets every download of the view land in the user's download folder under the name the
// page gave it; an existing file is never replaced: "name (1).ext", "name (2).ext", ...
// Each finished download is announced with its name and folder in `notice`, which must
// outlive the context.
void route_downloads(WebKitWebContext* context, NoticeBar* notice);

// The first free file name in `folder` for `suggested`.
std::filesystem::path free_download_path(const std::filesystem::path& folder, const std::string& suggested);

}  // namespace brevolan::linux_platform
