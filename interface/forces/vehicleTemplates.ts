// The fixed vehicle catalogue offered by the template picker, in the order it
// lists them. Applying a template fills a vehicle's type, crew strength and
// equipment (the norm as the first line) and builds a fresh crew from
// `structure`. The catalogue is neither stored nor editable.

/** Which crew the generator builds for a template. */
export type CrewStructureKind =
  | "staffel"
  | "gruppe"
  | "trupp"
  | "fuehrung"
  | "rettung"
  | "wasserrettung"
  | "bergrettung";

export type VehicleCategory = "Feuerwehr" | "Rettungsdienst" | "Wasserrettung" | "Bergrettung";

export interface VehicleTemplate {
  /** Unique within the catalogue; templates are applied by it. */
  key: string;
  type: string;
  /** DIN or EN number, or the concept the vehicle follows. */
  norm: string;
  /** Crew strength, such as "1/8", or "nach Bedarf". */
  crew: string;
  /** Typical equipment, one item per line, lines separated by "\n", none at the end. */
  equipment: string;
  structure: CrewStructureKind;
  /** Absent on most fire-service rows; an absent category counts as "Feuerwehr". */
  category?: VehicleCategory;
}

export const vehicleTemplates: VehicleTemplate[] = [
  {
    key: "klf",
    type: "KLF",
    norm: "DIN 14530-24",
    crew: "1/5",
    equipment: "Löschwasserbehälter\nTragkraftspritze PFPN 10-1000\nGrundbeladung Brandbekämpfung",
    structure: "staffel",
  },
  {
    key: "tsf",
    type: "TSF",
    norm: "DIN 14530-16",
    crew: "1/5",
    equipment: "Tragkraftspritze PFPN 10-1000\nGrundbeladung Brandbekämpfung\nSteckleiter",
    structure: "staffel",
  },
  {
    key: "tsf-w",
    type: "TSF-W",
    norm: "DIN 14530-17",
    crew: "1/5",
    equipment: "Tragkraftspritze PFPN 10-1000\nLöschwasserbehälter (mind. 500 l)\n4 Atemschutzgeräte (Pressluftatmer)\nSteckleiter\nStromerzeuger und Beleuchtungsgerät\nSchlauchmaterial und wasserführende Armaturen",
    structure: "staffel",
  },
  {
    key: "mlf",
    type: "MLF",
    norm: "DIN 14530-25",
    crew: "1/5",
    equipment: "Feuerlöschkreiselpumpe\nLöschwasserbehälter\nGrundbeladung Brandbekämpfung\nEinfache technische Hilfeleistung",
    structure: "staffel",
  },
  {
    key: "lf10",
    type: "LF 10",
    norm: "DIN 14530-5",
    crew: "1/8",
    equipment: "FPN 10-1000\nLöschwasserbehälter\nBeladung Brandbekämpfung für eine Gruppe\nEinfache technische Hilfeleistung",
    structure: "gruppe",
  },
  {
    key: "hlf10",
    type: "HLF 10",
    norm: "DIN 14530-26",
    crew: "1/8",
    equipment: "FPN 10-1000\nLöschwasserbehälter\nBeladung Brandbekämpfung\nErweiterte Beladung technische Hilfeleistung",
    structure: "gruppe",
  },
  {
    key: "lf20",
    type: "LF 20",
    norm: "DIN 14530-11",
    crew: "1/8",
    equipment: "FPN 10-2000\nLöschwasserbehälter\nBeladung Brandbekämpfung für eine Gruppe\nEinfache technische Hilfeleistung",
    structure: "gruppe",
  },
  {
    key: "hlf20",
    type: "HLF 20",
    norm: "DIN 14530-27",
    crew: "1/8",
    equipment: "FPN 10-2000\nLöschwasserbehälter\nBeladung Brandbekämpfung\nErweiterte Beladung technische Hilfeleistung",
    structure: "gruppe",
  },
  {
    key: "tlf2000",
    type: "TLF 2000",
    norm: "DIN 14530-18",
    crew: "1/2",
    equipment: "Löschwasserbehälter mind. 2.000 l\nFeuerlöschkreiselpumpe\nEinrichtung zur schnellen Wasserabgabe\nBeladung Brandbekämpfung",
    structure: "trupp",
  },
  {
    key: "tlf3000",
    type: "TLF 3000",
    norm: "DIN 14530-22",
    crew: "1/2",
    equipment: "Löschwasserbehälter mind. 3.000 l\nFeuerlöschkreiselpumpe\nEinrichtung zur schnellen Wasserabgabe\nBeladung Brandbekämpfung",
    structure: "trupp",
  },
  {
    key: "tlf4000",
    type: "TLF 4000",
    norm: "DIN 14530-21",
    crew: "1/2",
    equipment: "Löschwasserbehälter mind. 4.000 l\nSchaummittelbehälter\nFeuerlöschkreiselpumpe\nWerfer\nBeladung Brandbekämpfung",
    structure: "trupp",
  },
  {
    key: "rw",
    type: "RW",
    norm: "DIN 14555-3",
    crew: "1/2",
    equipment: "Hydraulisches Rettungsgerät\nZugeinrichtung\nStromerzeuger\nBeleuchtungsgerät\nRettungs- und Arbeitsgeräte",
    structure: "trupp",
  },
  {
    key: "gw-g",
    type: "GW-G",
    norm: "DIN 14555-12",
    crew: "1/2",
    equipment: "Chemikalienschutzanzüge\nMess- und Nachweisgeräte\nAbdicht- und Auffangmaterial\nPumpen\nDekontaminationsmaterial",
    structure: "trupp",
  },
  {
    key: "gw-l1",
    type: "GW-L1",
    norm: "DIN 14555-21",
    crew: "1/5",
    equipment: "Ladefläche / Rollcontainer\nLadungssicherung\nLogistik- und Transportausstattung",
    structure: "staffel",
  },
  {
    key: "gw-l2",
    type: "GW-L2",
    norm: "DIN 14555-22",
    crew: "1/5",
    equipment: "Ladebordwand\nRollcontaineraufnahme\nLogistikbeladung\nAusstattung zur Wasserförderung (optional)",
    structure: "staffel",
  },
  {
    key: "elw1",
    type: "ELW 1",
    norm: "DIN SPEC 14507-2",
    crew: "1/3",
    equipment: "BOS-Kommunikation\nFührungsmittel\nDokumentationsausstattung\nArbeitsplätze Einsatzleitung",
    structure: "fuehrung",
  },
  {
    key: "elw2",
    type: "ELW 2",
    norm: "DIN SPEC 14507-3",
    crew: "nach Bedarf",
    equipment: "Führungsraum\nFernmelderaum\nUmfangreiche Informations- und Kommunikationstechnik\nDokumentationsausstattung",
    structure: "fuehrung",
  },
  {
    key: "dlak2312",
    type: "DLAK 23/12",
    norm: "DIN EN 14043",
    crew: "1/2",
    equipment: "Hubrettungssatz\nKrankentragenhalterung\nWasserwerfer / Wenderohr\nBeleuchtungsgerät\nAbsturzsicherung",
    structure: "trupp",
  },
  {
    key: "dlak1812",
    type: "DLAK 18/12",
    norm: "DIN EN 14044",
    crew: "1/2",
    equipment: "Hubrettungssatz\nKrankentragenhalterung\nWasserwerfer / Wenderohr\nBeleuchtungsgerät\nAbsturzsicherung",
    structure: "trupp",
  },
  {
    key: "gw-h",
    type: "GW-Höhenrettung",
    norm: "Örtliche Konzeption",
    crew: "1/5",
    equipment: "Seilzugangs- und Positionierungstechnik\nSchleifkorbtrage\nDreibaum\nAbsturzsicherung\nKommunikationsmittel",
    structure: "staffel",
    category: "Feuerwehr",
  },
  {
    key: "gw-san",
    type: "GW-San",
    norm: "KatS-Konzeption des Landes",
    crew: "1/5",
    equipment: "Behandlungsplatzmaterial\nNotfallausrüstung\nSauerstoff\nTragen\nZelte und Beleuchtung",
    structure: "staffel",
    category: "Rettungsdienst",
  },
  {
    key: "gw-atemschutz",
    type: "GW-Atemschutz",
    norm: "Örtliche Konzeption",
    crew: "1/2",
    equipment: "Pressluftatmer\nAtemanschlüsse\nAtemluftflaschen\nPrüf- und Nachweisausstattung",
    structure: "trupp",
    category: "Feuerwehr",
  },
  {
    key: "gw-mess",
    type: "GW-Mess",
    norm: "KatS-/Landeskonzeption",
    crew: "1/3",
    equipment: "ABC-Erkundungs- und Messgeräte\nProbenahmeausstattung\nDokumentation\nPersönliche Schutzausrüstung",
    structure: "trupp",
    category: "Feuerwehr",
  },
  {
    key: "gw-dekon-p",
    type: "GW Dekon P",
    norm: "Bundes-/KatS-Konzeption",
    crew: "1/5",
    equipment: "Dekontaminationsausstattung Personen\nDuschzelte\nWassererwärmung\nAuffangsystem\nSchutzkleidung",
    structure: "staffel",
    category: "Feuerwehr",
  },
  {
    key: "sw2000",
    type: "SW 2000",
    norm: "DIN 14565",
    crew: "1/2",
    equipment: "2.000 m B-Druckschlauch\nSchlauchverlegeeinrichtung\nArmaturen zur Wasserförderung",
    structure: "trupp",
    category: "Feuerwehr",
  },
  {
    key: "ktw",
    type: "KTW",
    norm: "DIN EN 1789 · Typ A",
    crew: "1/1",
    equipment: "Krankentrage\nPatiententransportausstattung\nMedizinische Grundausstattung",
    structure: "rettung",
    category: "Rettungsdienst",
  },
  {
    key: "rtw",
    type: "RTW",
    norm: "DIN EN 1789 · Typ C",
    crew: "1/1",
    equipment: "Notfallmedizinische Ausstattung\nEKG/Defibrillator\nBeatmungsgerät\nMedikamente\nFahrtrage",
    structure: "rettung",
    category: "Rettungsdienst",
  },
  {
    key: "nef",
    type: "NEF",
    norm: "DIN 75079",
    crew: "1/1",
    equipment: "Notfallmedizinische Ausstattung\nEKG/Defibrillator\nBeatmungsgerät\nMedikamente\nFührungs- und Kommunikationsmittel",
    structure: "rettung",
    category: "Rettungsdienst",
  },
  {
    key: "itw",
    type: "ITW",
    norm: "DIN 75076",
    crew: "nach Bedarf",
    equipment: "Intensivtransporttrage\nBeatmungsgerät\nMonitoring\nSpritzenpumpen\nMedizinische Gase",
    structure: "rettung",
    category: "Rettungsdienst",
  },
  {
    key: "mzf-rd",
    type: "Mehrzweckfahrzeug Rettungsdienst",
    norm: "Örtliche Konzeption",
    crew: "1/1",
    equipment: "Führungs- und Logistikausstattung\nZusatzmaterial Rettungsdienst",
    structure: "trupp",
    category: "Rettungsdienst",
  },
  {
    key: "wr-boot",
    type: "Wasserrettungsfahrzeug mit Boot",
    norm: "Organisationskonzeption",
    crew: "1/5",
    equipment: "Motorrettungsboot\nRettungswesten\nWurfsäcke\nEisrettungsgerät\nSanitätsausstattung",
    structure: "wasserrettung",
    category: "Wasserrettung",
  },
  {
    key: "gw-wr",
    type: "GW-Wasserrettung",
    norm: "Organisationskonzeption",
    crew: "1/5",
    equipment: "Strömungsretterausstattung\nNeoprenanzüge\nRettungswesten\nSeiltechnik\nSanitätsausstattung",
    structure: "staffel",
    category: "Wasserrettung",
  },
  {
    key: "gw-taucher",
    type: "GW-Taucher",
    norm: "Örtliche Konzeption",
    crew: "1/5",
    equipment: "Tauchausrüstung\nLeinen und Kommunikation\nUnterwasser-Suchmittel\nBeleuchtung\nErste-Hilfe-Ausstattung",
    structure: "staffel",
    category: "Wasserrettung",
  },
  {
    key: "bergwacht",
    type: "Bergrettungsfahrzeug",
    norm: "Organisationskonzeption",
    crew: "1/3",
    equipment: "Gebirgstrage\nSeilrettungsausrüstung\nVakuummatratze\nNotfallrucksack\nWärmeerhalt",
    structure: "bergrettung",
    category: "Bergrettung",
  },
  {
    key: "bergwacht-atv",
    type: "Bergwacht ATV/UTV",
    norm: "Organisationskonzeption",
    crew: "1/1",
    equipment: "Patiententransportmodul\nGebirgstrage\nNotfallrucksack\nWärmeerhalt",
    structure: "trupp",
    category: "Bergrettung",
  },
];
