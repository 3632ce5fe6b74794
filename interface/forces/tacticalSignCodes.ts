// The sign catalogue of the tactical sign dialog, in the order it shows them.
// Codes are shown as written here; an assigned code is stored upper-cased, so
// "Fü" is stored as "FÜ".

export interface TacticalSignCode {
  code: string;
  /** What the sign stands for. */
  label: string;
}

export const tacticalSignCodes: TacticalSignCode[] = [
  { code: "EL", label: "Einsatzleitung" },
  { code: "ELW", label: "Einsatzleitwagen" },
  { code: "LF", label: "Löschfahrzeug" },
  { code: "HLF", label: "Hilfeleistungslöschfahrzeug" },
  { code: "TLF", label: "Tanklöschfahrzeug" },
  { code: "DLK", label: "Hubrettungsfahrzeug" },
  { code: "RW", label: "Rüstwagen" },
  { code: "GW", label: "Gerätewagen" },
  { code: "ABC", label: "ABC-/Gefahrguteinheit" },
  { code: "Fü", label: "Führungseinheit" },
  { code: "RTW", label: "Rettungswagen" },
  { code: "KTW", label: "Krankentransportwagen" },
  { code: "NEF", label: "Notarzteinsatzfahrzeug" },
  { code: "SAN", label: "Sanitätseinheit" },
  { code: "WR", label: "Wasserrettung" },
  { code: "TW", label: "Tauchergruppe" },
  { code: "BR", label: "Bergrettung" },
  { code: "DR", label: "Drohnenstaffel" },
  { code: "W", label: "Wache / Standort" },
  { code: "ZF", label: "Zugführer" },
  { code: "GF", label: "Gruppenführer" },
  { code: "MA", label: "Maschinist" },
  { code: "AT", label: "Angriffstrupp" },
  { code: "WT", label: "Wassertrupp" },
  { code: "ST", label: "Schlauchtrupp" },
  { code: "AGT", label: "Atemschutzgeräteträger" },
  { code: "NA", label: "Notarzt" },
  { code: "NFS", label: "Notfallsanitäter" },
  { code: "RS", label: "Rettungssanitäter" },
];
