import { describe, expect, it } from "vitest";
import type { AppState } from "../state/appState";
import { crewStructure } from "./crewStructure";
import type { Level3Node, Station } from "./records";
import { startWatchPool } from "./sampleStation";
import { applyTemplate, chooseTemplate, filterTemplates, templateSummary } from "./templateOperations";
import { vehicleTemplates } from "./vehicleTemplates";

type Shape = [name: string, kind: string, children: [string, string][]];
const shape = (crew: Level3Node[]): Shape[] => crew.map((n) => [n.name, n.kind, n.children.map((c) => [c.name, c.kind])]);
const prefixes = (crew: Level3Node[]) => crew.flatMap((n) => [n.id, ...n.children.map((c) => c.id)].map((id) => id.replace(/-\d+-[0-9a-z]*$/, "")));

const angriffstrupp: Shape = ["Angriffstrupp", "trupp", [["Angriffstruppführer", "funktion"], ["Angriffstruppmann", "mannschaft"]]];
const wassertrupp: Shape = ["Wassertrupp", "trupp", [["Wassertruppführer", "funktion"], ["Wassertruppmann", "mannschaft"]]];
const schlauchtrupp: Shape = ["Schlauchtrupp", "trupp", [["Schlauchtruppführer", "funktion"], ["Schlauchtruppmann", "mannschaft"]]];

describe("crewStructure", () => {
  it.each<[string, Shape[], string[]]>([
    ["gruppe", [["Gruppenführer", "funktion", []], ["Maschinist", "funktion", []], angriffstrupp, wassertrupp, schlauchtrupp, ["Melder", "funktion", []]],
      ["einheitsfuehrer", "maschinist", "angriffstrupp", "atf", "atm", "wassertrupp", "wtf", "wtm", "schlauchtrupp", "stf", "stm", "melder"]],
    ["staffel", [["Staffelführer", "funktion", []], ["Maschinist", "funktion", []], angriffstrupp, wassertrupp],
      ["einheitsfuehrer", "maschinist", "angriffstrupp", "atf", "atm", "wassertrupp", "wtf", "wtm"]],
    ["trupp", [["Truppführer", "funktion", []], ["Maschinist", "funktion", []], angriffstrupp], ["einheitsfuehrer", "maschinist", "angriffstrupp", "atf", "atm"]],
    ["unbekannt", [["Truppführer", "funktion", []], ["Maschinist", "funktion", []], angriffstrupp], ["einheitsfuehrer", "maschinist", "angriffstrupp", "atf", "atm"]],
    ["fuehrung", [["Führung", "trupp", [["Einsatzleiter", "funktion"], ["Führungsassistent", "mannschaft"]]]], ["fuehrung", "einsatzleiter", "fuehrungsassistent"]],
    ["rettung", [["Rettungsdienstbesatzung", "trupp", [["Notfallsanitäter", "funktion"], ["Rettungssanitäter", "mannschaft"]]]], ["rettungsbesatzung", "notfallsanitaeter", "rettungssanitaeter"]],
    ["wasserrettung", [["Bootsführer", "funktion", []], ["Wasserrettungstrupp", "trupp", [["Wasserretter 1", "funktion"], ["Wasserretter 2", "mannschaft"]]]],
      ["bootsfuehrer", "wasserrettungstrupp", "wasserretter1", "wasserretter2"]],
    ["bergrettung", [["Truppführer Bergrettung", "funktion", []], ["Bergrettungstrupp", "trupp", [["Bergretter 1", "funktion"], ["Bergretter 2", "mannschaft"]]]],
      ["truppfuehrer", "bergrettungstrupp", "bergretter1", "bergretter2"]],
    ["toString", [["Truppführer", "funktion", []], ["Maschinist", "funktion", []], angriffstrupp], ["einheitsfuehrer", "maschinist", "angriffstrupp", "atf", "atm"]],
  ])("builds the %s crew with its id words", (kind, expected, words) => {
    const crew = crewStructure(kind);
    expect(shape(crew)).toEqual(expected);
    expect(prefixes(crew)).toEqual(words);
    expect(Object.keys(crew[0]!)).toEqual(["id", "name", "kind", "children"]);
  });
});

const pool = (): Pick<AppState, "watchPool"> => ({
  watchPool: [{ ...startWatchPool[0]!, vehicles: startWatchPool[0]!.vehicles.map((v) => (v.id === "fahrzeug-2" ? { ...v, tacticalSign: "LF" } : v)) }],
});
const vehicleOf = (watchPool: Station[] | undefined) => watchPool![0]!.vehicles[1]!;

describe("applyTemplate", () => {
  it("overwrites type, crew, equipment and crew nodes; id, call sign and sign stay", () => {
    const patch = applyTemplate(pool(), "wache-1", "fahrzeug-2", "lf10");
    const vehicle = vehicleOf(patch.watchPool);
    expect(vehicle).toMatchObject({
      id: "fahrzeug-2",
      callSign: "Fahrzeug 2",
      type: "LF 10",
      crew: "1/8",
      equipment: "DIN 14530-5\nFPN 10-1000\nLöschwasserbehälter\nBeladung Brandbekämpfung für eine Gruppe\nEinfache technische Hilfeleistung",
      tacticalSign: "LF",
    });
    expect(vehicle.structure).toHaveLength(6);
    expect(patch.structureMessage).toBe("Vorlage LF 10 (DIN 14530-5) angewendet. Alle Angaben bleiben bearbeitbar.");
    expect(patch.watchPool![0]!.vehicles[0]).toBe(startWatchPool[0]!.vehicles[0]);
  });

  it.each([
    ["tsf-w", ["Gruppenführer", "Maschinist", "Angriffstrupp", "Wassertrupp"]],
    ["klf", ["Staffelführer", "Maschinist", "Angriffstrupp", "Wassertrupp"]],
    ["tlf2000", ["Truppführer", "Maschinist", "Angriffstrupp"]],
    ["wr-boot", ["Bootsführer", "Wasserrettungstrupp"]],
  ])("gives %s the crew %j", (key, names) => {
    const structure = vehicleOf(applyTemplate(pool(), "wache-1", "fahrzeug-2", key).watchPool).structure;
    expect(structure.map((n) => n.name)).toEqual(names);
  });

  it("writes the crew text of templates that need crews by demand", () => {
    expect(vehicleOf(applyTemplate(pool(), "wache-1", "fahrzeug-2", "elw2").watchPool).crew).toBe("nach Bedarf");
    expect(vehicleOf(applyTemplate(pool(), "wache-1", "fahrzeug-2", "itw").watchPool).crew).toBe("nach Bedarf");
  });

  it("makes new ids at every application", () => {
    const first = applyTemplate(pool(), "wache-1", "fahrzeug-2", "hlf20");
    const second = applyTemplate({ watchPool: first.watchPool! }, "wache-1", "fahrzeug-2", "hlf20");
    const ids = (p: typeof first) => vehicleOf(p.watchPool).structure.flatMap((n) => [n.id, ...n.children.map((c) => c.id)]);
    expect(new Set([...ids(first), ...ids(second)]).size).toBe(24);
  });

  it("changes nothing for an unknown key, and still reports for a vanished vehicle", () => {
    expect(applyTemplate(pool(), "wache-1", "fahrzeug-2", "gibt-es-nicht")).toEqual({});
    const gone = applyTemplate(pool(), "wache-1", "weg", "rw");
    expect(gone.watchPool).toEqual(pool().watchPool);
    expect(gone.structureMessage).toMatch(/^Vorlage RW/);
  });

  it("closes the picker after choosing", () => {
    const patch = chooseTemplate({ ...pool(), templateTarget: { watchId: "wache-1", vehicleId: "fahrzeug-2" } }, "ktw");
    expect(patch.templateTarget).toBeNull();
    expect(vehicleOf(patch.watchPool).type).toBe("KTW");
  });
});

describe("template search", () => {
  const keys = (search: string, category = "Alle") => filterTemplates(search, category).map((t) => t.key);

  it.each([
    ["gruppe", "Alle", ["lf10", "lf20"]],
    ["din en", "Alle", ["dlak2312", "dlak1812", "ktw", "rtw"]],
    ["ÖRTLICHE", "Alle", ["gw-h", "gw-atemschutz", "mzf-rd", "gw-taucher"]],
    ["", "Bergrettung", ["bergwacht", "bergwacht-atv"]],
    ["staffel", "Alle", []],
    ["1/8", "Alle", []],
  ])("%j in %s lists %j", (search, category, expected) => {
    expect(keys(search, category)).toEqual(expected);
  });

  it("counts rows without category as fire service and keeps catalogue order", () => {
    const fire = keys("", "Feuerwehr");
    expect(fire).toHaveLength(24);
    expect(fire.slice(0, 19)).toEqual(vehicleTemplates.slice(0, 19).map((t) => t.key));
    expect(keys("")).toHaveLength(35);
  });

  it("summarises crew and the first two equipment lines", () => {
    expect(templateSummary(vehicleTemplates.find((t) => t.key === "mzf-rd")!)).toBe(
      "Besatzung 1/1 · Führungs- und Logistikausstattung · Zusatzmaterial Rettungsdienst",
    );
  });
});
