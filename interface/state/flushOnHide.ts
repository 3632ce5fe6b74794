import type { Autosave } from "./autosave";

declare global {
  interface Window {
    /** Asked by the host before the window closes: finishes a pending save. */
    brevolanFlushPendingSave?: () => Promise<void>;
  }
}

/**
 * A change younger than the autosave's pause would be lost when the page goes away, so
 * hiding or leaving the page keeps it at once and runs the pending save, and the host can
 * ask for the save.
 */
export function flushOnHide(autosave: Autosave): () => void {
  const flush = () => {
    autosave.keepPending();
    void autosave.flush(true);
  };
  const onVisibility = () => {
    if (document.visibilityState === "hidden") flush();
  };
  const flushForHost = () => autosave.flush();
  window.addEventListener("pagehide", flush);
  document.addEventListener("visibilitychange", onVisibility);
  window.brevolanFlushPendingSave = flushForHost;
  return () => {
    window.removeEventListener("pagehide", flush);
    document.removeEventListener("visibilitychange", onVisibility);
    if (window.brevolanFlushPendingSave === flushForHost) delete window.brevolanFlushPendingSave;
  };
}
