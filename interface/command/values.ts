/** Values of incident command; never stored. */
export interface CommandValues {
  /** The clock in milliseconds since 1970, replaced every 1000 ms. */
  currentTime: number;
  kmzOpen: boolean;
  sectionsDrawerOpen: boolean;
}

export function initialCommandValues(now: Date): CommandValues {
  return { currentTime: now.getTime(), kmzOpen: false, sectionsDrawerOpen: false };
}
