import type { AppState } from "../state/appState";
import { isRecord, isText, recordsOf, type JsonRecord } from "../state/guards";
import { downloadText, escapeHtml, safeFileName, saveViaHost } from "../state/hostBridge";
import { statusTexts } from "../state/statusTexts";
import type { AppStore } from "../state/useAppState";
import { dateTimeText } from "./journalTimes";
import { snapshotCounts } from "./snapshot";

type OutputState = Pick<AppState, "incidents" | "activeIncidentId" | "incidentName" | "sessionStart" | "mapConfiguration" | "lageEntries">;

function plain(value: unknown): string {
  return value === undefined || value === null ? "" : String(value);
}

export type LagefilmContent = ReturnType<typeof lagefilmContent>;

/** What both outputs print, from the journal and the state at the moment of the click. */
export function lagefilmContent(state: OutputState) {
  const incident = recordsOf<JsonRecord>(state.incidents).find((candidate) => candidate.id === state.activeIncidentId);
  const map: JsonRecord = isRecord(state.mapConfiguration) ? state.mapConfiguration : {};
  const rows = state.lageEntries.map((entry: unknown, index) => {
    const record = isRecord(entry) ? entry : {};
    return {
      number: String(index + 1).padStart(3, "0"),
      time: dateTimeText(record.at),
      text: plain(record.text),
      ...snapshotCounts(entry),
    };
  });
  return {
    incidentName: incident && isText(incident.name) ? incident.name : state.incidentName,
    alarmTime: dateTimeText(incident ? incident.alarmAt : state.sessionStart),
    mapName: plain(map.name),
    scale: plain(map.scale),
    widthM: plain(map.widthM),
    heightM: plain(map.heightM),
    gridM: plain(map.gridM),
    rows,
  };
}

export const lagefilmDocumentName = (incidentName: string) => `Lagefilm-${safeFileName(incidentName)}.html`;
export const lagefilmTextName = (incidentName: string) => `lagefilm-${safeFileName(incidentName)}.txt`;

// Notes keep their line breaks; the print keeps the header's and the stripes' backgrounds,
// which a browser leaves out by default.
const documentStyle =
  "body{font-family:Arial,sans-serif;margin:32px;color:#183d2d;-webkit-print-color-adjust:exact;print-color-adjust:exact}h1{margin-bottom:4px}p{color:#52645b}table{width:100%;border-collapse:collapse;margin-top:24px;font-size:12px}th,td{border:1px solid #c9d4cd;padding:8px;text-align:left;vertical-align:top}td{white-space:pre-wrap}th{background:#183d2d;color:white}tr:nth-child(even){background:#f3f6f4}.meta{display:grid;grid-template-columns:repeat(2,1fr);gap:6px 24px}.meta b{display:inline-block;min-width:110px}@media print{body{margin:12mm}}";

const headings = ["Nr.", "Zeitstempel", "Ereignis / Änderung", "Einheiten", "Lageelemente", "Befehle"];

const cells = (tag: "th" | "td", values: readonly (string | number)[]) => values.map((value) => `<${tag}>${value}</${tag}>`).join("");

/** The printable HTML page; every text from the state is escaped, so names and notes show as text. */
export function buildLagefilmDocument(content: LagefilmContent): string {
  const name = escapeHtml(content.incidentName);
  const first = content.rows[0]?.time ?? "";
  const last = content.rows.at(-1)?.time ?? "";
  const meta: [string, string][] = [
    ["Einsatz:", name],
    ["Alarmzeit:", escapeHtml(content.alarmTime)],
    ["Karte:", escapeHtml(content.mapName)],
    ["Maßstab:", `1:${escapeHtml(content.scale)}`],
    ["Zeitraum:", `${escapeHtml(first)} bis ${escapeHtml(last)}`],
    ["Einträge:", String(content.rows.length)],
  ];
  const rows = content.rows
    .map((row) => `<tr>${cells("td", [row.number, escapeHtml(row.time), escapeHtml(row.text), row.units, row.elements, row.orders])}</tr>`)
    .join("");
  return (
    `<!doctype html><html lang="de"><head><meta charset="utf-8"><title>Lagefilm ${name}</title><style>${documentStyle}</style></head>` +
    `<body><h1>Schriftlicher Lagefilm</h1><p>Brevolan · Tessavor</p>` +
    `<div class="meta">${meta.map(([label, value]) => `<div><b>${label}</b> ${value}</div>`).join("")}</div>` +
    `<table><thead><tr>${cells("th", headings)}</tr></thead><tbody>${rows}</tbody></table></body></html>`
  );
}

/** The plain text: header lines, an empty line, one line per entry; nothing escaped. */
export function buildLagefilmText(content: LagefilmContent): string {
  return [
    "SCHRIFTLICHER LAGEFILM",
    `Einsatz: ${content.incidentName}`,
    `Alarmzeit: ${content.alarmTime}`,
    `Karte: ${content.mapName} · ${content.widthM} × ${content.heightM} m · 1:${content.scale} · Raster ${content.gridM} m`,
    "",
    ...content.rows.map(
      (row) => `${row.number} | ${row.time} | ${row.text} | Einheiten: ${row.units} | Lageelemente: ${row.elements} | Befehle: ${row.orders}`,
    ),
  ].join("\r\n");
}

/** Saves the document through the host's save dialog, or downloads it without a host; a cancel says nothing. */
export async function saveLagefilmDocument(store: AppStore): Promise<void> {
  const content = lagefilmContent(store.get());
  const answer = await saveViaHost(lagefilmDocumentName(content.incidentName), "html", buildLagefilmDocument(content));
  if (answer) store.set({ statusText: statusTexts.lagefilmSaved + answer });
}

export function downloadLagefilmText(store: AppStore): void {
  const content = lagefilmContent(store.get());
  downloadText(lagefilmTextName(content.incidentName), buildLagefilmText(content), "text/plain");
}
