import { makeId } from "../state/makeId";
import type { Level3Kind, Level3Node, Level4Kind } from "./records";

// The crews a vehicle template generates. Each entry names the node, its kind and the
// word its id is made from, so every generation yields fresh ids.

type MemberPlan = readonly [name: string, kind: Level4Kind, idPrefix: string];
type EntryPlan = readonly [name: string, kind: Level3Kind, idPrefix: string, members: readonly MemberPlan[]];

const fixedCrews = new Map<string, readonly EntryPlan[]>(Object.entries({
  fuehrung: [
    ["Führung", "trupp", "fuehrung", [
      ["Einsatzleiter", "funktion", "einsatzleiter"],
      ["Führungsassistent", "mannschaft", "fuehrungsassistent"],
    ]],
  ],
  rettung: [
    ["Rettungsdienstbesatzung", "trupp", "rettungsbesatzung", [
      ["Notfallsanitäter", "funktion", "notfallsanitaeter"],
      ["Rettungssanitäter", "mannschaft", "rettungssanitaeter"],
    ]],
  ],
  wasserrettung: [
    ["Bootsführer", "funktion", "bootsfuehrer", []],
    ["Wasserrettungstrupp", "trupp", "wasserrettungstrupp", [
      ["Wasserretter 1", "funktion", "wasserretter1"],
      ["Wasserretter 2", "mannschaft", "wasserretter2"],
    ]],
  ],
  bergrettung: [
    ["Truppführer Bergrettung", "funktion", "truppfuehrer", []],
    ["Bergrettungstrupp", "trupp", "bergrettungstrupp", [
      ["Bergretter 1", "funktion", "bergretter1"],
      ["Bergretter 2", "mannschaft", "bergretter2"],
    ]],
  ],
}));

// The unit-leader scheme: a group takes all six entries, a section the first four and
// every other kind (a squad) the first three.
const unitEntries: readonly EntryPlan[] = [
  ["Maschinist", "funktion", "maschinist", []],
  ["Angriffstrupp", "trupp", "angriffstrupp", [
    ["Angriffstruppführer", "funktion", "atf"],
    ["Angriffstruppmann", "mannschaft", "atm"],
  ]],
  ["Wassertrupp", "trupp", "wassertrupp", [
    ["Wassertruppführer", "funktion", "wtf"],
    ["Wassertruppmann", "mannschaft", "wtm"],
  ]],
  ["Schlauchtrupp", "trupp", "schlauchtrupp", [
    ["Schlauchtruppführer", "funktion", "stf"],
    ["Schlauchtruppmann", "mannschaft", "stm"],
  ]],
  ["Melder", "funktion", "melder", []],
];

const unitSchemes = new Map<string, readonly [leader: string, entries: number]>([
  ["gruppe", ["Gruppenführer", 6]],
  ["staffel", ["Staffelführer", 4]],
]);

function unitCrew(kind: string): EntryPlan[] {
  const [leader, entries] = unitSchemes.get(kind) ?? ["Truppführer", 3];
  return [[leader, "funktion", "einheitsfuehrer", []], ...unitEntries.slice(0, entries - 1)];
}

/** A new crew for a crew-structure kind; a kind outside the known ones gets the squad's crew. */
export function crewStructure(kind: string): Level3Node[] {
  const plan = fixedCrews.get(kind) ?? unitCrew(kind);
  return plan.map(([name, nodeKind, prefix, members]) => ({
    id: makeId(prefix),
    name,
    kind: nodeKind,
    children: members.map(([memberName, memberKind, memberPrefix]) => ({ id: makeId(memberPrefix), name: memberName, kind: memberKind })),
  }));
}
