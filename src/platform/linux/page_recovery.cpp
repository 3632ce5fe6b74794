#include "page_recovery.hpp"

#include "app_config.hpp"

namespace brevolan::linux_platform {

namespace {

constexpr const char* kReloadedText =
    "Die Anzeige wurde unerwartet beendet und neu geladen. Der zuletzt gespeicherte Arbeitsstand ist wieder da.";

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer notice) {
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    webkit_web_view_load_uri(view, start_page_uri().c_str());
    static_cast<NoticeBar*>(notice)->show(kReloadedText, 0);
}

}  // namespace

std::string start_page_uri() { return std::string(config::kOrigin) + "/" + std::string(config::kStartPath); }

void reload_when_page_process_ends(WebKitWebView* view, NoticeBar* notice) {
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), notice);
}

}  // namespace brevolan::linux_platform
