/*
 * Gives each download of the web context a destination and reports the ones that succeed. Handlers
 * are attached as a download starts; the destination is chosen once a name is suggested, and the
 * notice is built from that destination at the end. A failure is marked on the download object
 * itself, so downloads running side by side do not affect each other.
 */
#include "downloads.hpp"

#include <glib/gstdio.h>

#include "gobject_handles.hpp"

namespace fs = std::filesystem;

namespace brevolan::linux_platform {

namespace {

fs::path download_folder() {
    // The user's configured folder wins; the lookup gives null when none is set, and "Downloads"
    // in the home folder takes its place.
    if (const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return special;
    return fs::path(g_get_home_dir()) / "Downloads";
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
    const fs::path folder = download_folder();
    g_mkdir_with_parents(folder.c_str(), 0755);
    const fs::path target = free_download_path(folder, suggested ? suggested : "");
    const GCharPtr uri(g_filename_to_uri(target.c_str(), nullptr, nullptr));
    // The free name was only checked a moment ago. With overwriting off, a file created under it
    // since then is not replaced.
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, uri.get());
    return TRUE;
}

constexpr const char* kFailedKey = "brevolan-failed";
constexpr int kNoticeMs = 10000;

void on_failed(WebKitDownload* download, GError*, gpointer) {
    g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
}

// Also emitted after a failure, which is not announced.
void on_finished(WebKitDownload* download, gpointer notice) {
    if (g_object_get_data(G_OBJECT(download), kFailedKey)) return;
    const char* uri = webkit_download_get_destination(download);
    // A missing destination, or one that is no file address, leaves this null, and no notice is
    // shown.
    const GCharPtr file(uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr);
    if (!file) return;
    const fs::path path(file.get());
    static_cast<NoticeBar*>(notice)->show(
        "„" + path.filename().string() + "“ wurde im Ordner „" + path.parent_path().string() + "“ gespeichert.", kNoticeMs);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer notice) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), notice);
}

}  // namespace

fs::path free_download_path(const fs::path& folder, const std::string& suggested) {
    // Only the last part of the name counts: a download never picks its own folder.
    std::string name = fs::path(suggested).filename().string();
    // "reports/" leaves an empty last part and "a/.." leaves "..", neither of which can name a
    // file.
    if (name.empty() || name == "." || name == "..") name = "download";
    // The ending starts at the first dot after the first character, so that
    // "Lageprojekt-Einsatz.brevlo.json" becomes "Lageprojekt-Einsatz (1).brevlo.json".
    const std::size_t dot = name.find('.', 1);
    // Without a dot to split at, npos makes the whole name the stem. ".profile" is such a case, as
    // the search skips its first character, and becomes ".profile (1)".
    const std::string stem = name.substr(0, dot);
    const std::string ending = dot == std::string::npos ? "" : name.substr(dot);
    fs::path candidate = folder / name;
    // Looks at the entry itself without following links, so a link whose target is gone still
    // counts as taken.
    for (int n = 1; fs::exists(fs::symlink_status(candidate)); ++n)
        candidate = folder / (stem + " (" + std::to_string(n) + ")" + ending);
    return candidate;
}

void route_downloads(WebKitWebContext* context, NoticeBar* notice) {
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), notice);
}

}  // namespace brevolan::linux_platform
