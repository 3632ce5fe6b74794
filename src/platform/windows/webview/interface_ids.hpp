#pragma once
// The interface id of each WebView2 interface the shell asks for or implements. The SDK's
// header defines the ids; MinGW offers no __uuidof for them, so this maps type to id.
#include <windows.h>

#include "WebView2.h"
#include "handles.hpp"

namespace brevolan::windows_platform {

template <typename Interface>
const IID& interface_id();

#define BREVOLAN_INTERFACE_ID(Interface) \
    template <>                           \
    inline const IID& interface_id<Interface>() { return IID_##Interface; }

BREVOLAN_INTERFACE_ID(ICoreWebView2_4)
BREVOLAN_INTERFACE_ID(ICoreWebView2_9)
BREVOLAN_INTERFACE_ID(ICoreWebView2_11)
BREVOLAN_INTERFACE_ID(ICoreWebView2Settings3)
BREVOLAN_INTERFACE_ID(ICoreWebView2Settings5)
BREVOLAN_INTERFACE_ID(ICoreWebView2Frame2)
BREVOLAN_INTERFACE_ID(ICoreWebView2Environment5)
BREVOLAN_INTERFACE_ID(ICoreWebView2Environment8)
BREVOLAN_INTERFACE_ID(ICoreWebView2EnvironmentOptions)
BREVOLAN_INTERFACE_ID(ICoreWebView2EnvironmentOptions4)
BREVOLAN_INTERFACE_ID(ICoreWebView2CustomSchemeRegistration)
BREVOLAN_INTERFACE_ID(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2ExecuteScriptCompletedHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2ContentLoadingEventHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2WebMessageReceivedEventHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2FrameWebMessageReceivedEventHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2FrameCreatedEventHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2NavigationStartingEventHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2NewWindowRequestedEventHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2WebResourceRequestedEventHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2ProcessFailedEventHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2BrowserProcessExitedEventHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2ContextMenuRequestedEventHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2DownloadStartingEventHandler)
BREVOLAN_INTERFACE_ID(ICoreWebView2ScriptDialogOpeningEventHandler)

#undef BREVOLAN_INTERFACE_ID

// The object's further interface, or none when it does not have it (an older runtime).
template <typename Wanted, typename Held>
ComPtr<Wanted> query(Held* object) {
    ComPtr<Wanted> wanted;
    if (object != nullptr) object->QueryInterface(interface_id<Wanted>(), reinterpret_cast<void**>(wanted.put()));
    return wanted;
}

}  // namespace brevolan::windows_platform
