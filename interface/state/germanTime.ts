// Made once: a formatter with options costs far more to make than to use, and the
// Lagefilm list formats the time of every entry.
const timeOfDay = new Intl.DateTimeFormat("de-DE", { hour: "2-digit", minute: "2-digit", second: "2-digit" });

/** A time of day as the German locale writes it: hours, minutes and seconds, two digits each. */
export function formatTime(moment: Date | number): string {
  return timeOfDay.format(moment);
}

/** Date and time in the German locale's default form, e.g. "5.1.2026, 09:05:07". */
export function formatDateTime(moment: Date | number | string): string {
  return new Date(moment).toLocaleString("de-DE");
}
