export const statusTexts = {
  loading: "Wird geladen …",
  fileReading: "Datei wird gelesen …",
  loaded: "Arbeitsstand geladen",
  fresh: "Neuer Arbeitsstand",
  readFailed: "Speicher konnte nicht gelesen werden",
  pictureUnreadable: "Kartenbild nicht lesbar",
  keptAside: "Alter Stand aufbewahrt (Startseite)",
  keptWhileLoading: "Vor dem Laden geänderter Stand aufbewahrt (Startseite)",
  otherWindow: "Brevolan ist bereits in einem anderen Fenster geöffnet. Hier wird nichts gespeichert.",
  keptFromThisWindow: "In diesem Fenster geänderter Stand aufbewahrt (Startseite)",
  discardFailed: "Aufbewahrter Arbeitsstand konnte nicht verworfen werden",
  unsavedDropped: "Ungesicherte Änderungen teilweise verworfen",
  restoreFailed: "Wiederherstellen fehlgeschlagen",
  pending: "Änderungen werden gespeichert …",
  autoSaved: "Automatisch gespeichert · ",
  externalUnreachable: "Intern gespeichert · externer Speicherort nicht erreichbar",
  saveFailed: "Speichern fehlgeschlagen – Sicherungsdatei exportieren",
  locationChosen: "Speicherort gewählt: ",
  locationFailed: "Speicherort konnte nicht gewählt werden",
  manualSaving: "Speichert …",
  manualSaved: "Manuell gespeichert · ",
  manualFailed: "Speichern fehlgeschlagen",
  lagebildExported: "Aktuelles Lagebild exportiert",
  lagebildImported: "Lagebild vollständig importiert",
  backupExported: "Vollständige Sicherungsdatei exportiert",
  backupLoaded: "Sicherungsdatei vollständig geladen",
  lagefilmSaved: "Lagefilm-Dokument gespeichert: ",
  withoutPictures: "Die Anzeige wurde mehrmals unerwartet beendet. Gespeicherte Bilder werden bis zum nächsten Start nicht angezeigt; der Arbeitsstand ist vollständig erhalten.",
} as const;

/** The note that part of the journal could not be read. */
export const missingEntriesText = (count: number) => (count === 1 ? "1 Lagefilm-Eintrag nicht lesbar" : `${count} Lagefilm-Einträge nicht lesbar`);

/** The note that fields of the stored record had a value of the wrong type and were not taken. */
export const unreadableFieldsText = (count: number) => (count === 1 ? "1 Feld nicht lesbar" : `${count} Felder nicht lesbar`);

/** Texts that belong to one moment, in one status line. */
export const joinedTexts = (...texts: string[]) => texts.filter((text) => text !== "").join(" · ");
