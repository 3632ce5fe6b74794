import { isText } from "../state/guards";
import { formatDateTime, formatTime } from "../state/germanTime";

// Times of entries from a file are taken unchecked; a value that is no time prints as nothing.
function momentOf(value: unknown): Date | undefined {
  const moment = new Date(isText(value) || typeof value === "number" ? value : Number.NaN);
  return Number.isNaN(moment.getTime()) ? undefined : moment;
}

/** Date and time in the German default form, e.g. 5.1.2024, 09:03:07. */
export function dateTimeText(value: unknown): string {
  const moment = momentOf(value);
  return moment ? formatDateTime(moment) : "";
}

/** The time of day, e.g. 09:03:07. */
export function timeOfDayText(value: unknown): string {
  const moment = momentOf(value);
  return moment ? formatTime(moment) : "";
}
