import { useAppState } from "../state/useAppState";
import { clockDate, clockTime, elapsedText } from "./clockTexts";

/** The dark card with the current time and date. */
export function ClockCard() {
  const now = useAppState((s) => s.currentTime);
  return (
    <section className="info-card time-card">
      <span className="panel-kicker">Aktuelle Zeit</span>
      <strong>{clockTime(now)}</strong>
      <span>{clockDate(now)}</span>
    </section>
  );
}

/** "Einsatzdauer": the one part of the incident card that follows the clock. */
export function ElapsedTime() {
  const now = useAppState((s) => s.currentTime);
  const sessionStart = useAppState((s) => s.sessionStart);
  return <b>{elapsedText(sessionStart, now)}</b>;
}
