#pragma once
// The page's road to the host: an injected `window.brevolanHost.invoke` posts each call
// as a web message with an id; the host checks the sender, answers through the command
// handler from the window's message loop and posts the reply with that id back to the
// document's frame.
#include <functional>

#include "WebView2.h"
#include "app_context.hpp"
#include "bridge_calls.hpp"

namespace brevolan::windows_platform {

struct BridgeTargets {
    const AppContext* context;
    BridgeCalls* calls;
    // The own top-level page has finished its pending save after a close request.
    std::function<void()> page_flushed;
    // Runs a task from the window's message loop.
    std::function<void(std::function<void()>)> later;
};

// Installs the invoke script and the message handlers of the view and of each of its
// frames; `targets` must outlive the view.
HRESULT install_bridge(ICoreWebView2* view, const BridgeTargets* targets);

}  // namespace brevolan::windows_platform
