// The interface's two ways to put a file outside the web view: the host's commands, and a
// download. Without a host every host call fails at once and callers fall back.

type HostCommand = "choose_save_path" | "write_text_file";

// A text may be handed over as pieces, which the host receives as the one text they make:
// a long text never has to be joined in the page.
type HostArgs = Record<string, string | readonly string[]>;

interface HostApi {
  invoke(command: string, args: HostArgs, options?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    brevolanHost?: HostApi;
  }
}

export function invokeHost(command: HostCommand, args: HostArgs = {}, options?: unknown): Promise<unknown> {
  try {
    const host = window.brevolanHost;
    if (!host || typeof host.invoke !== "function") return Promise.reject(new Error("Kein Host vorhanden"));
    return Promise.resolve(host.invoke(command, args, options));
  } catch (error) {
    return Promise.reject(error);
  }
}

/** The chosen path (a text), or null when the dialog was cancelled or failed. */
export async function choosePath(defaultName: string, extension: "json" | "html"): Promise<string | null> {
  const answer = await invokeHost("choose_save_path", { defaultName, extension });
  return typeof answer === "string" && answer !== "" ? answer : null;
}

export async function writeTextFile(path: string, content: string | readonly string[]): Promise<void> {
  await invokeHost("write_text_file", { path, content });
}

const downloadCleanupMs = 1500;

export function downloadText(fileName: string, text: string, type = "application/json"): void {
  const blob = new Blob([new Uint8Array([0xef, 0xbb, 0xbf]), text], { type: `${type};charset=utf-8` });
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.style.display = "none";
  link.href = url;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  setTimeout(() => {
    link.remove();
    URL.revokeObjectURL(url);
  }, downloadCleanupMs);
}

/** Save dialog, then write; any failure falls back to a download under the proposed name. */
export async function saveViaHost(fileName: string, extension: "json" | "html", content: string): Promise<string | null> {
  try {
    const path = await choosePath(fileName, extension);
    if (path === null) return null;
    await writeTextFile(path, content);
    return path;
  } catch {
    downloadText(fileName, content, extension === "html" ? "text/html" : "application/json");
    return "Download";
  }
}

const htmlEntities: Record<string, string> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&#039;",
};

export function escapeHtml(value: unknown): string {
  const text = value === null || value === undefined ? "" : String(value);
  return text.replace(/[&<>"']/g, (character) => htmlEntities[character]!);
}

/** Every run of characters a file name is not to carry becomes one "-". */
export function safeFileName(name: string): string {
  return name.replace(/[^a-zA-Z0-9äöüÄÖÜß_-]+/gu, "-");
}
