import type { Station } from "./records";

// The station a first start begins with, so that the tree, the map and the
// radio statuses have units to work with before anything has been stored.
export const sampleStation: Station = {
  id: "wache-1",
  name: "Wache 1",
  organization: "Feuerwehr",
  address: "Musterstraße 1, 00000 Musterstadt",
  vehicles: [
    {
      id: "fahrzeug-1",
      callSign: "Fahrzeug 1",
      type: "Führungsfahrzeug",
      crew: "2",
      equipment: "Führungsausstattung",
      structure: [
        {
          id: "fuehrung-1",
          name: "Führung",
          kind: "funktion",
          children: [
            { id: "zugfuehrer-1", name: "Zugführer 1", kind: "funktion" },
            { id: "fuehrungsassistent-1", name: "Führungsassistent 1", kind: "funktion" },
          ],
        },
      ],
    },
    {
      id: "fahrzeug-2",
      callSign: "Fahrzeug 2",
      type: "Löschfahrzeug",
      crew: "1/8",
      equipment: "Normbeladung Löschfahrzeug",
      structure: [
        {
          id: "fahrzeugfunktionen-2",
          name: "Fahrzeugfunktionen",
          kind: "funktion",
          children: [
            { id: "gruppenfuehrer-2", name: "Gruppenführer 2", kind: "funktion" },
            { id: "maschinist-2", name: "Maschinist 2", kind: "funktion" },
          ],
        },
        {
          id: "angriffstrupp-2",
          name: "Angriffstrupp 2",
          kind: "trupp",
          children: [
            { id: "angriffstruppfuehrer-2", name: "Angriffstruppführer 2", kind: "funktion" },
            { id: "angriffstruppmann-2", name: "Angriffstruppmann 2", kind: "mannschaft" },
          ],
        },
        {
          id: "wassertrupp-2",
          name: "Wassertrupp 2",
          kind: "trupp",
          children: [
            { id: "wassertruppfuehrer-2", name: "Wassertruppführer 2", kind: "funktion" },
            { id: "wassertruppmann-2", name: "Wassertruppmann 2", kind: "mannschaft" },
          ],
        },
      ],
    },
    {
      id: "fahrzeug-3",
      callSign: "Fahrzeug 3",
      type: "Tanklöschfahrzeug",
      crew: "1/2",
      equipment: "Löschwasser und Sonderlöschmittel",
      structure: [
        {
          id: "tankloeschtrupp-3",
          name: "Tanklöschtrupp 3",
          kind: "trupp",
          children: [
            { id: "tankloeschtruppfuehrer-3", name: "Tanklöschtruppführer 3", kind: "funktion" },
            { id: "maschinist-3", name: "Maschinist 3", kind: "funktion" },
            { id: "tankloeschtruppmann-3", name: "Tanklöschtruppmann 3", kind: "mannschaft" },
          ],
        },
      ],
    },
  ],
};

/** First value of `watchPool`. */
export const startWatchPool: Station[] = [sampleStation];

/** First value of `activeWatchIds`: the sample station is taken into the situation. */
export const startActiveWatchIds: string[] = [sampleStation.id];
