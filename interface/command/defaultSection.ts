import type { Section } from "./records";

export const defaultSection: Section = { id: "ea-1", name: "Einsatzabschnitt 1", color: "#b9cf50" };

/** First value of `sections`. */
export const startSections: Section[] = [defaultSection];
