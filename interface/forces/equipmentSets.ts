import type { EquipmentSet } from "./records";

// The built-in equipment library: complete loadouts first, then single
// additional capabilities. Own sets are appended after these.

export const builtInEquipmentSets: EquipmentSet[] = [
  {
    id: "brand",
    name: "Brandbekämpfung · Grundsatz",
    items: "Feuerlöschkreiselpumpe / Tragkraftspritze\nSchlauchmaterial B und C\nStrahlrohre und wasserführende Armaturen\nAtemschutzgeräte\nSteckleiter\nBeleuchtungsgerät\nFeuerlöscher",
    category: "Beladungssatz",
  },
  {
    id: "th",
    name: "Technische Hilfeleistung",
    items: "Hydraulisches Rettungsgerät\nRettungszylinder\nUnterbaumaterial\nGlasmanagement\nStromerzeuger und Beleuchtungsgerät\nMotorsäge\nMehrzweckzug\nVerkehrsabsicherung",
    category: "Beladungssatz",
  },
  {
    id: "wasser",
    name: "Wasserförderung",
    items: "Tragkraftspritze PFPN 10-1000\nB-Druckschläuche\nSaugschläuche\nSaugkorb und Zubehör\nVerteiler\nStandrohr und Systemtrenner\nSchlauchbrücken",
    category: "Beladungssatz",
  },
  {
    id: "fuehrung",
    name: "Führung und Kommunikation",
    items: "BOS-Digitalfunkgeräte\nFührungsmittel und Lagekarten\nDokumentationsmaterial\nKennzeichnungswesten\nArbeitsplatz Einsatzleitung\nStromversorgung und Beleuchtung",
    category: "Beladungssatz",
  },
  {
    id: "gefahrgut",
    name: "Gefahrgut",
    items: "Chemikalienschutzanzüge\nMess- und Nachweisgeräte\nAbdichtmaterial\nAuffangbehälter\nPumpen und Schläuche\nErdungsgerät\nDekontaminationsmaterial",
    category: "Beladungssatz",
  },
  {
    id: "logistik",
    name: "Logistik",
    items: "Rollcontaineraufnahme\nLadebordwand\nLadungssicherung\nBeleuchtungsgerät\nStromerzeuger\nTransport- und Handwerkzeug",
    category: "Beladungssatz",
  },
  {
    id: "tuer",
    name: "Türnotöffnung",
    items: "Türnotöffnungskoffer",
    category: "Einzelfähigkeit",
  },
  {
    id: "zusatz-ts",
    name: "Zusätzliche Tragkraftspritze",
    items: "Zusätzliche Tragkraftspritze PFPN 10-1000",
    category: "Einzelfähigkeit",
  },
  {
    id: "waermebild",
    name: "Wärmebildkamera",
    items: "Wärmebildkamera",
    category: "Einzelfähigkeit",
  },
  {
    id: "drohne",
    name: "Drohnenaufklärung",
    items: "BOS-Drohne mit Wärmebildkamera",
    category: "Einzelfähigkeit",
  },
  {
    id: "absturz",
    name: "Absturzsicherung",
    items: "Gerätesatz Absturzsicherung",
    category: "Einzelfähigkeit",
  },
  {
    id: "sprungretter",
    name: "Sprungrettung",
    items: "Sprungrettungsgerät",
    category: "Einzelfähigkeit",
  },
  {
    id: "waldbrand",
    name: "Waldbrand",
    items: "D-Schlauchmaterial\nLöschrucksäcke\nFeuerpatschen\nWaldbrandwerkzeug",
    category: "Einzelfähigkeit",
  },
  {
    id: "wasserrettung",
    name: "Wasserrettung",
    items: "Rettungswesten\nWurfsack\nEisrettungsschlitten",
    category: "Einzelfähigkeit",
  },
  {
    id: "massenanfall",
    name: "MANV-Behandlung",
    items: "Sichtungsausstattung\nNotfallrucksäcke\nSauerstoff\nBehandlungszelte",
    category: "Einzelfähigkeit",
  },
];
