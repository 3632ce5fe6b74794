// Texts of the clock card and the incident card's times, in the German locale.
// The formatters are made once: the clock draws them every second.

const time = new Intl.DateTimeFormat("de-DE", { hour: "2-digit", minute: "2-digit", second: "2-digit" });
const hoursMinutes = new Intl.DateTimeFormat("de-DE", { hour: "2-digit", minute: "2-digit" });
const longDate = new Intl.DateTimeFormat("de-DE", { weekday: "long", day: "2-digit", month: "long", year: "numeric" });

export const clockTime = (moment: number): string => time.format(moment);
export const clockDate = (moment: number): string => longDate.format(moment);
export const alarmTimeText = (moment: number): string => `${hoursMinutes.format(moment)} Uhr`;

const two = (value: number) => String(value).padStart(2, "0");

/** Whole seconds since the session start as hours:minutes:seconds; the hours run past 24. */
export function elapsedText(sessionStart: number, now: number): string {
  const seconds = Math.max(0, Math.floor((now - sessionStart) / 1000));
  return `${two(Math.floor(seconds / 3600))}:${two(Math.floor((seconds % 3600) / 60))}:${two(seconds % 60)}`;
}
