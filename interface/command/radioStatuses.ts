import type { VehicleStatus } from "./records";

// The radio statuses 1 to 9 with their fixed texts and colours; every list of
// statuses (selects, the legend) runs through them in this order.

export interface RadioStatus {
  code: VehicleStatus;
  text: string;
  /** "#" and six lower-case hexadecimal digits. */
  color: string;
}

export const radioStatuses: RadioStatus[] = [
  { code: 1, text: "Einsatzbereit über Funk", color: "#4f8b43" },
  { code: 2, text: "Einsatzbereit auf Wache", color: "#4f8b43" },
  { code: 3, text: "Einsatz übernommen", color: "#d7932d" },
  { code: 4, text: "Am Einsatzort", color: "#b96031" },
  { code: 5, text: "Sprechwunsch", color: "#527ca6" },
  { code: 6, text: "Nicht einsatzbereit", color: "#a94747" },
  { code: 7, text: "Einsatzgebunden", color: "#7b668f" },
  { code: 8, text: "Bedingt verfügbar", color: "#9a8433" },
  { code: 9, text: "Fremdanmeldung", color: "#68726b" },
];
