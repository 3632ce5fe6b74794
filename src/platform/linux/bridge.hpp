#pragma once
// The page's road to the host: an injected `window.brevolanHost.invoke` posts each call
// to a script message handler, which checks and dispatches it on the main thread and
// replies once. Only the top-level document of the own origin reaches the handler that
// can answer as local; every other document and frame is refused.
#include <webkit2/webkit2.h>

#include "app_context.hpp"
#include "bridge_calls.hpp"

namespace brevolan::linux_platform {

struct BridgeTargets {
    const AppContext* context;
    BridgeCalls* calls;
};

// The script world that only the host's own scripts run in, and only in the top-level
// documents of the own origin; no script of a page can enter it.
inline constexpr const char* kBridgeWorld = "brevolan-bridge";

// Adds a script to that world of each such document, run at the document's start.
void add_bridge_world_script(WebKitUserContentManager* manager, const char* source);

// Installs the invoke script and its handler; `targets` must outlive the manager.
void install_bridge(WebKitUserContentManager* manager, BridgeTargets* targets);

}  // namespace brevolan::linux_platform
