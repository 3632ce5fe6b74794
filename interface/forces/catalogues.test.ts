import { describe, expect, it } from "vitest";
import { builtInEquipmentSets } from "./equipmentSets";
import type { Station } from "./records";
import { sampleStation, startActiveWatchIds, startWatchPool } from "./sampleStation";
import { tacticalSignCodes } from "./tacticalSignCodes";
import { vehicleTemplates } from "./vehicleTemplates";

function countBy<T>(rows: T[], key: (row: T) => string): Record<string, number> {
  const counts: Record<string, number> = {};
  for (const row of rows) counts[key(row)] = (counts[key(row)] ?? 0) + 1;
  return counts;
}

function allForceIds(pool: Station[]): string[] {
  return pool.flatMap((station) => [
    station.id,
    ...station.vehicles.flatMap((vehicle) => [
      vehicle.id,
      ...vehicle.structure.flatMap((node) => [node.id, ...node.children.map((child) => child.id)]),
    ]),
  ]);
}

describe("vehicle templates", () => {
  it("holds 35 templates with unique keys and the stated mix of categories and crews", () => {
    expect(vehicleTemplates).toHaveLength(35);
    expect(new Set(vehicleTemplates.map((t) => t.key)).size).toBe(35);
    expect(countBy(vehicleTemplates, (t) => t.category ?? "Feuerwehr")).toEqual({
      Feuerwehr: 24,
      Rettungsdienst: 6,
      Wasserrettung: 3,
      Bergrettung: 2,
    });
    expect(vehicleTemplates.slice(0, 19).every((t) => !("category" in t))).toBe(true);
    expect(countBy(vehicleTemplates, (t) => t.structure)).toEqual({
      trupp: 12,
      staffel: 11,
      gruppe: 4,
      rettung: 4,
      fuehrung: 2,
      wasserrettung: 1,
      bergrettung: 1,
    });
  });

  it.each([
    [0, { key: "klf", type: "KLF", norm: "DIN 14530-24", crew: "1/5", equipment: "Löschwasserbehälter\nTragkraftspritze PFPN 10-1000\nGrundbeladung Brandbekämpfung", structure: "staffel" }],
    [2, { key: "tsf-w", type: "TSF-W", norm: "DIN 14530-17", crew: "1/5", equipment: "Tragkraftspritze PFPN 10-1000\nLöschwasserbehälter (mind. 500 l)\n4 Atemschutzgeräte (Pressluftatmer)\nSteckleiter\nStromerzeuger und Beleuchtungsgerät\nSchlauchmaterial und wasserführende Armaturen", structure: "staffel" }],
    [16, { key: "elw2", type: "ELW 2", norm: "DIN SPEC 14507-3", crew: "nach Bedarf", equipment: "Führungsraum\nFernmelderaum\nUmfangreiche Informations- und Kommunikationstechnik\nDokumentationsausstattung", structure: "fuehrung" }],
    [19, { key: "gw-h", type: "GW-Höhenrettung", norm: "Örtliche Konzeption", crew: "1/5", equipment: "Seilzugangs- und Positionierungstechnik\nSchleifkorbtrage\nDreibaum\nAbsturzsicherung\nKommunikationsmittel", structure: "staffel", category: "Feuerwehr" }],
    [25, { key: "ktw", type: "KTW", norm: "DIN EN 1789 · Typ A", crew: "1/1", equipment: "Krankentrage\nPatiententransportausstattung\nMedizinische Grundausstattung", structure: "rettung", category: "Rettungsdienst" }],
    [34, { key: "bergwacht-atv", type: "Bergwacht ATV/UTV", norm: "Organisationskonzeption", crew: "1/1", equipment: "Patiententransportmodul\nGebirgstrage\nNotfallrucksack\nWärmeerhalt", structure: "trupp", category: "Bergrettung" }],
  ])("row %i reads as in the catalogue", (index, row) => {
    expect(vehicleTemplates[index]).toStrictEqual(row);
  });
});

describe("built-in equipment sets", () => {
  it("holds six loadouts, then nine single capabilities, with unique ids", () => {
    expect(builtInEquipmentSets).toHaveLength(15);
    expect(new Set(builtInEquipmentSets.map((s) => s.id)).size).toBe(15);
    expect(builtInEquipmentSets.map((s) => s.category)).toEqual([
      ...Array<string>(6).fill("Beladungssatz"),
      ...Array<string>(9).fill("Einzelfähigkeit"),
    ]);
  });

  it("shares only the item Beleuchtungsgerät between two sets", () => {
    const counts = countBy(
      builtInEquipmentSets.flatMap((s) => s.items.split("\n")),
      (item) => item,
    );
    expect(Object.entries(counts).filter(([, n]) => n > 1)).toEqual([["Beleuchtungsgerät", 2]]);
  });

  it.each([
    [0, { id: "brand", name: "Brandbekämpfung · Grundsatz", items: "Feuerlöschkreiselpumpe / Tragkraftspritze\nSchlauchmaterial B und C\nStrahlrohre und wasserführende Armaturen\nAtemschutzgeräte\nSteckleiter\nBeleuchtungsgerät\nFeuerlöscher", category: "Beladungssatz" }],
    [6, { id: "tuer", name: "Türnotöffnung", items: "Türnotöffnungskoffer", category: "Einzelfähigkeit" }],
    [12, { id: "waldbrand", name: "Waldbrand", items: "D-Schlauchmaterial\nLöschrucksäcke\nFeuerpatschen\nWaldbrandwerkzeug", category: "Einzelfähigkeit" }],
    [14, { id: "massenanfall", name: "MANV-Behandlung", items: "Sichtungsausstattung\nNotfallrucksäcke\nSauerstoff\nBehandlungszelte", category: "Einzelfähigkeit" }],
  ])("set %i reads as in the library, keys in record order", (index, set) => {
    expect(builtInEquipmentSets[index]).toStrictEqual(set);
    expect(Object.keys(builtInEquipmentSets[index]!)).toEqual(["id", "name", "items", "category"]);
  });
});

describe("tactical sign codes", () => {
  it("holds 29 unique codes", () => {
    expect(tacticalSignCodes).toHaveLength(29);
    expect(new Set(tacticalSignCodes.map((c) => c.code)).size).toBe(29);
  });

  it.each([
    [0, { code: "EL", label: "Einsatzleitung" }],
    [9, { code: "Fü", label: "Führungseinheit" }],
    [18, { code: "W", label: "Wache / Standort" }],
    [28, { code: "RS", label: "Rettungssanitäter" }],
  ])("code %i reads as in the catalogue", (index, code) => {
    expect(tacticalSignCodes[index]).toStrictEqual(code);
  });
});

describe("sample station", () => {
  it("is the whole first pool and the only active station", () => {
    expect(startWatchPool).toEqual([sampleStation]);
    expect(startActiveWatchIds).toEqual(["wache-1"]);
  });

  it("holds the station, its vehicles and their crews in order, without signs", () => {
    const { vehicles, ...station } = sampleStation;
    expect(station).toStrictEqual({
      id: "wache-1",
      name: "Wache 1",
      organization: "Feuerwehr",
      address: "Musterstraße 1, 00000 Musterstadt",
    });
    expect(vehicles.map(({ structure, ...vehicle }) => vehicle)).toStrictEqual([
      { id: "fahrzeug-1", callSign: "Fahrzeug 1", type: "Führungsfahrzeug", crew: "2", equipment: "Führungsausstattung" },
      { id: "fahrzeug-2", callSign: "Fahrzeug 2", type: "Löschfahrzeug", crew: "1/8", equipment: "Normbeladung Löschfahrzeug" },
      { id: "fahrzeug-3", callSign: "Fahrzeug 3", type: "Tanklöschfahrzeug", crew: "1/2", equipment: "Löschwasser und Sonderlöschmittel" },
    ]);
    const crewRows = vehicles.flatMap((vehicle) =>
      vehicle.structure.flatMap((node) => [
        [vehicle.id, 3, node.id, node.name, node.kind],
        ...node.children.map((child) => [vehicle.id, 4, child.id, child.name, child.kind]),
      ]),
    );
    expect(crewRows).toEqual([
      ["fahrzeug-1", 3, "fuehrung-1", "Führung", "funktion"],
      ["fahrzeug-1", 4, "zugfuehrer-1", "Zugführer 1", "funktion"],
      ["fahrzeug-1", 4, "fuehrungsassistent-1", "Führungsassistent 1", "funktion"],
      ["fahrzeug-2", 3, "fahrzeugfunktionen-2", "Fahrzeugfunktionen", "funktion"],
      ["fahrzeug-2", 4, "gruppenfuehrer-2", "Gruppenführer 2", "funktion"],
      ["fahrzeug-2", 4, "maschinist-2", "Maschinist 2", "funktion"],
      ["fahrzeug-2", 3, "angriffstrupp-2", "Angriffstrupp 2", "trupp"],
      ["fahrzeug-2", 4, "angriffstruppfuehrer-2", "Angriffstruppführer 2", "funktion"],
      ["fahrzeug-2", 4, "angriffstruppmann-2", "Angriffstruppmann 2", "mannschaft"],
      ["fahrzeug-2", 3, "wassertrupp-2", "Wassertrupp 2", "trupp"],
      ["fahrzeug-2", 4, "wassertruppfuehrer-2", "Wassertruppführer 2", "funktion"],
      ["fahrzeug-2", 4, "wassertruppmann-2", "Wassertruppmann 2", "mannschaft"],
      ["fahrzeug-3", 3, "tankloeschtrupp-3", "Tanklöschtrupp 3", "trupp"],
      ["fahrzeug-3", 4, "tankloeschtruppfuehrer-3", "Tanklöschtruppführer 3", "funktion"],
      ["fahrzeug-3", 4, "maschinist-3", "Maschinist 3", "funktion"],
      ["fahrzeug-3", 4, "tankloeschtruppmann-3", "Tanklöschtruppmann 3", "mannschaft"],
    ]);
  });

  it("writes every record's keys in record order and gives each node its own id", () => {
    expect(Object.keys(sampleStation)).toEqual(["id", "name", "organization", "address", "vehicles"]);
    for (const vehicle of sampleStation.vehicles) {
      expect(Object.keys(vehicle)).toEqual(["id", "callSign", "type", "crew", "equipment", "structure"]);
      for (const node of vehicle.structure) {
        expect(Object.keys(node)).toEqual(["id", "name", "kind", "children"]);
        for (const child of node.children) expect(Object.keys(child)).toEqual(["id", "name", "kind"]);
      }
    }
    const ids = allForceIds(startWatchPool);
    expect(ids).toHaveLength(20);
    expect(new Set(ids).size).toBe(20);
  });
});
