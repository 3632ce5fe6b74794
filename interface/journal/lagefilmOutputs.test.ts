import { afterEach, describe, expect, test, vi } from "vitest";
import { initialAppState, type AppState } from "../state/appState";
import { createStore } from "../state/store";
import { formatDateTime } from "../state/germanTime";
import {
  buildLagefilmDocument,
  buildLagefilmText,
  downloadLagefilmText,
  lagefilmContent,
  lagefilmDocumentName,
  lagefilmTextName,
  saveLagefilmDocument,
} from "./lagefilmOutputs";
import type { LageEntry } from "./records";

const mounted = new Date("2026-02-03T04:05:06.000Z");
const evil = `<img src=x onerror=alert(1)> & "‚'`;

function entry(text: string, at: string, units = 0): LageEntry {
  const markers = Array.from({ length: units }, (_, i) => ({ id: `e${i}`, x: 0, y: 0 }));
  return { id: `lage-${at}`, at, text, snapshot: { markers, scenarioPlacements: [], commands: [{ id: "b", assigneeId: "x", text: "t", completed: false }], vehicleStatuses: {} } };
}

function state(patch: Partial<AppState> = {}): AppState {
  return {
    ...initialAppState(mounted, { mapImage: null, mapConfiguration: undefined, incidents: undefined }),
    lageEntries: [entry("Erster", "2026-02-03T08:00:00.000Z", 2), entry(`Zweiter ${evil}\nmit Umbruch`, "2026-02-03T07:00:00.000Z")],
    ...patch,
  };
}

afterEach(() => {
  delete window.brevolanHost;
  vi.restoreAllMocks();
});

describe("the Lagefilm document", () => {
  test("is one line of HTML with the header block and one row per entry, every text escaped", () => {
    const incidents = [{ id: "einsatz-1", name: `Brand ${evil}`, alarmAt: "2026-02-03T06:00:00.000Z", status: "aktiv" as const, notes: "" }];
    const html = buildLagefilmDocument(lagefilmContent(state({ incidents, mapConfiguration: { name: "Karte <1>", widthM: 1000, heightM: 750, scale: 2500, gridM: 50 } })));
    const escapedEvil = "&lt;img src=x onerror=alert(1)&gt; &amp; &quot;‚&#039;";
    expect(html).not.toContain("<img");
    expect(html).not.toMatch(/>\s+</);
    expect(html.startsWith(`<!doctype html><html lang="de"><head><meta charset="utf-8"><title>Lagefilm Brand ${escapedEvil}</title><style>body{font-family:Arial`)).toBe(true);
    expect(html).toContain(
      `<body><h1>Schriftlicher Lagefilm</h1><p>Brevolan · Tessavor</p><div class="meta">` +
        `<div><b>Einsatz:</b> Brand ${escapedEvil}</div>` +
        `<div><b>Alarmzeit:</b> ${formatDateTime(new Date("2026-02-03T06:00:00.000Z"))}</div>` +
        `<div><b>Karte:</b> Karte &lt;1&gt;</div><div><b>Maßstab:</b> 1:2500</div>` +
        // The period runs from the first to the last entry by position, whatever their times.
        `<div><b>Zeitraum:</b> ${formatDateTime(new Date("2026-02-03T08:00:00.000Z"))} bis ${formatDateTime(new Date("2026-02-03T07:00:00.000Z"))}</div>` +
        `<div><b>Einträge:</b> 2</div></div>`,
    );
    expect(html).toContain(
      "<table><thead><tr><th>Nr.</th><th>Zeitstempel</th><th>Ereignis / Änderung</th><th>Einheiten</th><th>Lageelemente</th><th>Befehle</th></tr></thead><tbody>" +
        `<tr><td>001</td><td>${formatDateTime(new Date("2026-02-03T08:00:00.000Z"))}</td><td>Erster</td><td>2</td><td>0</td><td>1</td></tr>` +
        `<tr><td>002</td><td>${formatDateTime(new Date("2026-02-03T07:00:00.000Z"))}</td><td>Zweiter ${escapedEvil}\nmit Umbruch</td><td>0</td><td>0</td><td>1</td></tr>` +
        "</tbody></table></body></html>",
    );
    expect(html.endsWith("</html>")).toBe(true);
  });

  test("numbers the 1000th entry 1000 and counts an entry without a snapshot as empty", () => {
    const many = Array.from({ length: 1000 }, (_, i) => entry(`E${i}`, "2026-02-03T08:00:00.000Z"));
    many.push({ id: "kaputt", at: 5, text: null } as unknown as LageEntry);
    const rows = lagefilmContent(state({ lageEntries: many })).rows;
    expect([rows[0]!.number, rows[998]!.number, rows[999]!.number]).toEqual(["001", "999", "1000"]);
    expect(rows[1000]).toMatchObject({ number: "1001", text: "", units: 0, elements: 0, orders: 0 });
  });
});

describe("the Lagefilm text", () => {
  test("has the header lines, an empty line and one unescaped line per entry, joined by CR LF", () => {
    const text = buildLagefilmText(lagefilmContent(state({ mapConfiguration: { name: "Stadt", widthM: 12000, heightM: 750.5, scale: 2500, gridM: 50 } })));
    const time = (iso: string) => formatDateTime(new Date(iso));
    expect(text.split("\r\n")).toEqual([
      "SCHRIFTLICHER LAGEFILM",
      "Einsatz: Einsatzbezeichnung",
      `Alarmzeit: ${formatDateTime(mounted)}`,
      "Karte: Stadt · 12000 × 750.5 m · 1:2500 · Raster 50 m",
      "",
      `001 | ${time("2026-02-03T08:00:00.000Z")} | Erster | Einheiten: 2 | Lageelemente: 0 | Befehle: 1`,
      `002 | ${time("2026-02-03T07:00:00.000Z")} | Zweiter ${evil}\nmit Umbruch | Einheiten: 0 | Lageelemente: 0 | Befehle: 1`,
    ]);
  });
});

describe("names and the incident", () => {
  test.each<[string, Partial<AppState>, string, string]>([
    ["the active incident's name", { incidents: [{ id: "einsatz-1", name: "Brand Halle 3 / Nord", alarmAt: "", status: "aktiv", notes: "" }] }, "Brand Halle 3 / Nord", "Brand-Halle-3-Nord"],
    ["an empty name stays empty", { incidents: [{ id: "einsatz-1", name: "", alarmAt: "", status: "aktiv", notes: "" }] }, "", ""],
    ["no active incident: the title and the session start", { activeIncidentId: "keiner", incidentName: "Übung_A 1" }, "Übung_A 1", "Übung_A-1"],
  ])("%s", (_name, patch, incidentName, filePart) => {
    const content = lagefilmContent(state(patch));
    expect(content.incidentName).toBe(incidentName);
    expect(lagefilmDocumentName(content.incidentName)).toBe(`Lagefilm-${filePart}.html`);
    expect(lagefilmTextName(content.incidentName)).toBe(`lagefilm-${filePart}.txt`);
    if (patch.activeIncidentId) expect(content.alarmTime).toBe(formatDateTime(mounted));
  });

  test("an odd map configuration prints as empty values", () => {
    const content = lagefilmContent(state({ mapConfiguration: null as unknown as AppState["mapConfiguration"] }));
    expect(buildLagefilmText(content).split("\r\n")[3]).toBe("Karte:  ·  ×  m · 1: · Raster  m");
  });
});

describe("saving", () => {
  function host(answers: Record<string, () => Promise<unknown>>) {
    const calls: [string, Record<string, string>][] = [];
    window.brevolanHost = {
      invoke: (command, args) => {
        calls.push([command, args as Record<string, string>]);
        return answers[command]!();
      },
    };
    return calls;
  }

  function catchDownloads() {
    const downloads: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      downloads.push(this.download);
    });
    URL.createObjectURL = vi.fn(() => "blob:x");
    URL.revokeObjectURL = vi.fn();
    return downloads;
  }

  test("through the host: dialog, write, and the path in the status line", async () => {
    const calls = host({ choose_save_path: async () => "C:\\Lage\\film.html", write_text_file: async () => null });
    const store = createStore(state());
    await saveLagefilmDocument(store);
    expect(calls.map(([command]) => command)).toEqual(["choose_save_path", "write_text_file"]);
    expect(calls[0]![1]).toEqual({ defaultName: "Lagefilm-Einsatzbezeichnung.html", extension: "html" });
    expect(calls[1]![1].content.startsWith("<!doctype html>")).toBe(true);
    expect(store.get().statusText).toBe("Lagefilm-Dokument gespeichert: C:\\Lage\\film.html");
  });

  test("a cancelled dialog says nothing; a refused write, or no host, downloads", async () => {
    const downloads = catchDownloads();
    host({ choose_save_path: async () => null, write_text_file: async () => null });
    const store = createStore(state());
    const before = store.get().statusText;
    await saveLagefilmDocument(store);
    expect([store.get().statusText, downloads]).toEqual([before, []]);

    host({ choose_save_path: async () => "/x.html", write_text_file: async () => Promise.reject(new Error("nein")) });
    await saveLagefilmDocument(store);
    delete window.brevolanHost;
    store.set({ statusText: "" });
    await saveLagefilmDocument(store);
    expect(store.get().statusText).toBe("Lagefilm-Dokument gespeichert: Download");
    downloadLagefilmText(store);
    expect(downloads).toEqual(["Lagefilm-Einsatzbezeichnung.html", "Lagefilm-Einsatzbezeichnung.html", "lagefilm-Einsatzbezeichnung.txt"]);
  });
});
