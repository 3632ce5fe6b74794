#include "downloads.hpp"

#include <glib/gstdio.h>

#include "gobject_handles.hpp"

namespace fs = std::filesystem;

namespace brevolan::linux_platform {

namespace {

fs::path download_folder() {
    if (const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return special;
    return fs::path(g_get_home_dir()) / "Downloads";
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
    const fs::path folder = download_folder();
    g_mkdir_with_parents(folder.c_str(), 0755);
    const fs::path target = free_download_path(folder, suggested ? suggested : "");
    const GCharPtr uri(g_filename_to_uri(target.c_str(), nullptr, nullptr));
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, uri.get());
    return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

fs::path free_download_path(const fs::path& folder, const std::string& suggested) {
    // Only the last part of the name counts: a download never picks its own folder.
    std::string name = fs::path(suggested).filename().string();
    if (name.empty() || name == "." || name == "..") name = "download";
    // The ending starts at the first dot after the first character, so that
    // "Lageprojekt-Einsatz.brevlo.json" becomes "Lageprojekt-Einsatz (1).brevlo.json".
    const std::size_t dot = name.find('.', 1);
    const std::string stem = name.substr(0, dot);
    const std::string ending = dot == std::string::npos ? "" : name.substr(dot);
    fs::path candidate = folder / name;
    for (int n = 1; fs::exists(fs::symlink_status(candidate)); ++n)
        candidate = folder / (stem + " (" + std::to_string(n) + ")" + ending);
    return candidate;
}

void route_downloads(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace brevolan::linux_platform
