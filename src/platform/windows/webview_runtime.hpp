#pragma once
// The system web view's runtime, as far as the shell can tell without it.

namespace brevolan::windows_platform {

// Whether a WebView2 Runtime is installed for the machine or for this user: its updater
// records the version under its client key.
bool webview_runtime_installed();

// The modal error dialog that tells the user to install the runtime, with a link to its
// download page that opens in the system's browser. Returns when the user closes it.
void show_missing_runtime_dialog();

}  // namespace brevolan::windows_platform
