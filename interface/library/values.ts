/** Values of the library manager; never stored. */
export interface LibraryValues {
  libraryManagerOpen: boolean;
  libraryManagerFromStart: boolean;
  /** The id of the item the manager's editor shows, or the empty text. */
  libraryChosenItemId: string;
}

export const initialLibraryValues: LibraryValues = {
  libraryManagerOpen: false,
  libraryManagerFromStart: false,
  libraryChosenItemId: "schaden-vku",
};
