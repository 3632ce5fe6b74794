import { describe, expect, it } from "vitest";
import { defaultLibrary } from "./defaultLibrary";

describe("default library", () => {
  it("holds ten damage depictions, then nine measures, with unique ids and no pictures", () => {
    expect(defaultLibrary).toHaveLength(19);
    expect(new Set(defaultLibrary.map((item) => item.id)).size).toBe(19);
    expect(defaultLibrary.map((item) => item.category)).toEqual([
      ...Array<string>(10).fill("Schaden"),
      ...Array<string>(9).fill("Maßnahme"),
    ]);
    expect(defaultLibrary.filter((item) => "symbolImage" in item)).toEqual([]);
  });

  it.each([
    [0, { id: "schaden-vku", category: "Schaden", name: "Verkehrsunfall", symbol: "VKU", geometry: "Punkt", description: "Verkehrsunfall mit möglicher Personenrettung und auslaufenden Betriebsstoffen.", material: "Absicherung, Brandschutz, hydraulisches Rettungsgerät, Unterbaumaterial", training: "Technische Hilfeleistung, patientengerechte Rettung", prerequisites: "Erkundung, Verkehrsraum sichern, Rettungsdienst einbinden" }],
    [4, { id: "schaden-allgemein", category: "Schaden", name: "Allgemeine Schadstelle", symbol: "!", geometry: "Fläche", description: "Generische, frei beschreibbare Schadstelle.", material: "Nach Lagefeststellung", training: "Lageabhängig", prerequisites: "Erkundung und Gefährdungsbeurteilung" }],
    [9, { id: "schaden-einsturz", category: "Schaden", name: "Einsturzgefährdeter Bereich", symbol: "EIN", geometry: "Fläche", description: "Gebäude- oder Bauteilbereich mit Einsturzgefahr.", material: "Abstützsystem, Mess- und Ortungsgerät, Absperrmaterial", training: "Bauunfälle und Abstützen", prerequisites: "Statik beurteilen lassen, Sicherheitsabstand festlegen" }],
    [13, { id: "massnahme-dekon", category: "Maßnahme", name: "Dekontamination", symbol: "DEK", geometry: "Fläche", description: "Bereich für Not- oder Standarddekontamination.", material: "Dekon-Ausstattung, Wasser, Auffangsystem, Schutzkleidung", training: "ABC-Einsatz und Dekontamination", prerequisites: "Schwarz-Weiß-Trennung und Abwasserführung festgelegt" }],
    [16, { id: "massnahme-beleuchten", category: "Maßnahme", name: "Einsatzstelle ausleuchten", symbol: "LICHT", geometry: "Fläche", description: "Blendfreie Ausleuchtung des Arbeits- und Verkehrsbereiches.", material: "Stromerzeuger, Flutlicht, Leitungsroller", training: "Elektrische Betriebsmittel", prerequisites: "Sicherer Standort und Leitungsführung" }],
    [18, { id: "massnahme-bereitstellung", category: "Maßnahme", name: "Bereitstellungsraum", symbol: "BR", geometry: "Fläche", description: "Geordneter Raum für eintreffende Kräfte und Mittel.", material: "Führungs- und Kennzeichnungsmittel", training: "Bereitstellungsraum führen", prerequisites: "Zufahrt, Abfahrt und Meldekopf festlegen" }],
  ])("item %i reads as in the library, keys in record order", (index, item) => {
    expect(defaultLibrary[index]).toStrictEqual(item);
    expect(Object.keys(defaultLibrary[index]!)).toEqual(Object.keys(item));
  });
});
