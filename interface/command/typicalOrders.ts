// The typical orders offered as buttons in the command editor, in this order.
export const typicalOrders: string[] = [
  "Erkunden und Rückmeldung geben",
  "Unter Atemschutz bereithalten",
  "Unter Atemschutz vorgehen",
  "Brandschutz sicherstellen",
  "Einsatzstelle absichern",
  "Wasserversorgung aufbauen",
  "Geräte bereitstellen",
  "Am Fahrzeug in Bereitstellung bleiben",
  "Gefahrenbereich räumen",
  "Auftrag ausführen und Vollzug melden",
];
