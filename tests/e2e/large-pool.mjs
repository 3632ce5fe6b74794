// A large watch pool for the tests and benchmarks of the force structure: ten vehicles per
// station, four with a group crew, four with a squadron crew and two with a troop crew.
const member = (id, name, kind) => ({ id, name, kind });
function crew(prefix, kind) {
  const squad = (word, leader, man) => ({
    id: `${prefix}-${word}`,
    name: word,
    kind: "trupp",
    children: [member(`${prefix}-${word}-f`, leader, "funktion"), member(`${prefix}-${word}-m`, man, "mannschaft")],
  });
  const single = (word) => ({ id: `${prefix}-${word}`, name: word, kind: "funktion", children: [] });
  const nodes = [single(kind === "gruppe" ? "Gruppenführer" : kind === "staffel" ? "Staffelführer" : "Truppführer"), single("Maschinist"), squad("Angriffstrupp", "Angriffstruppführer", "Angriffstruppmann")];
  if (kind !== "trupp") nodes.push(squad("Wassertrupp", "Wassertruppführer", "Wassertruppmann"));
  if (kind === "gruppe") nodes.push(squad("Schlauchtrupp", "Schlauchtruppführer", "Schlauchtruppmann"), single("Melder"));
  return nodes;
}

const kinds = ["gruppe", "gruppe", "gruppe", "gruppe", "staffel", "staffel", "staffel", "staffel", "trupp", "trupp"];
/** A watch pool of `stations` stations of ten vehicles each with full crews, all in one format. */
export function largeWatchPool(stations) {
  return Array.from({ length: stations }, (_, s) => ({
    id: `wache-b${s}`,
    name: `Wache ${s + 1}`,
    organization: "Feuerwehr",
    address: `Wachstraße ${s + 1}`,
    vehicles: kinds.map((kind, v) => ({
      id: `fz-${s}-${v}`,
      callSign: `Florian ${s + 1}/${v + 1}`,
      type: kind === "gruppe" ? "HLF 20" : kind === "staffel" ? "TSF-W" : "TLF 3000",
      crew: kind === "gruppe" ? "1/8" : kind === "staffel" ? "1/5" : "1/2",
      equipment: "Beladung Brandbekämpfung\nTechnische Hilfeleistung",
      structure: crew(`c-${s}-${v}`, kind),
    })),
  }));
}

/** The nodes of the structure tree that the pool gives when all its stations are active. */
export function nodeCountOf(pool) {
  return pool.reduce((n, station) => n + 1 + station.vehicles.reduce((m, vehicle) => m + 1 + vehicle.structure.reduce((k, node) => k + 1 + node.children.length, 0), 0), 0);
}
