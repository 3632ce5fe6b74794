/** Values of the situation journal's dialog and recording; never stored. */
export interface JournalValues {
  lagefilmOpen: boolean;
  journalNote: string;
  recording: boolean;
  playing: boolean;
  playbackIndex: number;
}

export const initialJournalValues: JournalValues = {
  lagefilmOpen: false,
  journalNote: "",
  recording: false,
  playing: false,
  playbackIndex: -1,
};
