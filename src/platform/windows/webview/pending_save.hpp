#pragma once
// The script that asks the page to finish its pending save. It answers at once (false)
// when the page has nothing to save; otherwise it posts {flushed: true} once its save
// has ended, whatever its outcome.
namespace brevolan::windows_platform {

inline constexpr const wchar_t* kFlushScript = LR"js((() => {
  if (typeof window.brevolanFlushPendingSave !== "function") return false;
  Promise.resolve().then(() => window.brevolanFlushPendingSave()).catch(() => {}).then(
    () => window.chrome.webview.postMessage({ flushed: true }));
  return true;
})())js";

}  // namespace brevolan::windows_platform
