import { afterEach, describe, expect, test, vi } from "vitest";
import { lagebildFileName, workStateFileName } from "./fileNames";
import { escapeHtml, invokeHost, safeFileName, saveViaHost } from "./hostBridge";
import { decodeText } from "./readTextFile";

afterEach(() => {
  delete window.brevolanHost;
  vi.restoreAllMocks();
});

function fakeHost(answers: Record<string, (args: Record<string, string>) => Promise<unknown>>) {
  const calls: [string, Record<string, string>][] = [];
  window.brevolanHost = {
    invoke: (command, args) => {
      calls.push([command, args as Record<string, string>]);
      return answers[command]!(args as Record<string, string>);
    },
  };
  return calls;
}

function captureDownloads() {
  const created: Blob[] = [];
  vi.spyOn(URL, "createObjectURL").mockImplementation((blob) => {
    created.push(blob as Blob);
    return "blob:x";
  });
  vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => undefined);
  const clicks: string[] = [];
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    clicks.push(this.download);
  });
  return { created, clicks };
}

describe("host bridge", () => {
  test("without a host a call fails as a rejected promise", async () => {
    await expect(invokeHost("write_text_file", {})).rejects.toThrow();
  });

  test("saveViaHost without a host downloads at once with a byte order mark", async () => {
    const { created, clicks } = captureDownloads();
    await expect(saveViaHost("Lagefilm-A.html", "html", "<p>x</p>")).resolves.toBe("Download");
    expect(clicks).toEqual(["Lagefilm-A.html"]);
    expect(created[0]!.type).toBe("text/html;charset=utf-8");
    const buffer = await new Promise<ArrayBuffer>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result as ArrayBuffer);
      reader.readAsArrayBuffer(created[0]!);
    });
    const bytes = new Uint8Array(buffer);
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
  });

  test("a cancelled dialog neither writes nor downloads", async () => {
    const { clicks } = captureDownloads();
    const calls = fakeHost({ choose_save_path: async () => null });
    await expect(saveViaHost("a.json", "json", "{}")).resolves.toBeNull();
    expect(calls.map(([c]) => c)).toEqual(["choose_save_path"]);
    expect(clicks).toEqual([]);
  });

  test("a refused write falls back to a download under the proposed name", async () => {
    const { clicks, created } = captureDownloads();
    fakeHost({ choose_save_path: async () => "/tmp/x.json", write_text_file: async () => Promise.reject("nein") });
    await expect(saveViaHost("a.json", "json", "{}")).resolves.toBe("Download");
    expect(clicks).toEqual(["a.json"]);
    expect(created[0]!.type).toBe("application/json;charset=utf-8");
  });

  test("a successful save answers the path and sends the arguments by name", async () => {
    const calls = fakeHost({ choose_save_path: async () => "/tmp/doc.html", write_text_file: async () => null });
    await expect(saveViaHost("doc.html", "html", "inhalt")).resolves.toBe("/tmp/doc.html");
    expect(calls).toEqual([
      ["choose_save_path", { defaultName: "doc.html", extension: "html" }],
      ["write_text_file", { path: "/tmp/doc.html", content: "inhalt" }],
    ]);
  });
});

describe("texts for files", () => {
  test("escapeHtml", () => {
    expect(escapeHtml(null)).toBe("");
    expect(escapeHtml(undefined)).toBe("");
    expect(escapeHtml(0)).toBe("0");
    expect(escapeHtml(`"a'<b>&`)).toBe("&quot;a&#039;&lt;b&gt;&amp;");
    expect(escapeHtml("&amp;")).toBe("&amp;amp;");
  });

  test.each([
    ["Brand Halle 3 / Nord", "Brand-Halle-3-Nord"],
    ["Übung_A-1", "Übung_A-1"],
    ["A - B", "A---B"],
    ["Café", "Caf-"],
    ["", ""],
    ["Stra\u1E9Ee 😀 x", "Stra-e-x"],
  ])("safeFileName(%j) = %j", (name, expected) => {
    expect(safeFileName(name)).toBe(expected);
  });

  test("file names take the incident title or Einsatz", () => {
    expect(workStateFileName("")).toBe("Lageprojekt-Einsatz.brevlo.json");
    expect(lagebildFileName("")).toBe("Lagebild-Einsatz.lagebild.json");
    expect(workStateFileName(" ")).toBe("Lageprojekt--.brevlo.json");
  });

  test("decoding takes the byte order marks of UTF-8 and UTF-16", () => {
    const utf8 = new Uint8Array([0xef, 0xbb, 0xbf, 0x7b, 0x7d]);
    const utf16le = new Uint8Array([0xff, 0xfe, 0x7b, 0x00, 0x7d, 0x00]);
    const utf16be = new Uint8Array([0xfe, 0xff, 0x00, 0x7b, 0x00, 0x7d]);
    for (const bytes of [utf8, utf16le, utf16be]) expect(decodeText(bytes)).toBe("{}");
  });
});
