/** Values of incident command; never stored. */
export interface CommandValues {
  /** The clock in milliseconds since 1970, replaced every 1000 ms. */
  currentTime: number;
  kmzOpen: boolean;
  /** The station whose label the KMZ table's first column shows. */
  kmzStationId: string;
  sectionsDrawerOpen: boolean;
  /** The unit of the reassign dialog; the dialog is shown while it is set. */
  reassignTargetId: string | null;
  /** The command editor's recipient; the editor is shown while it is set. */
  editorRecipientId: string | null;
  /** The chosen measure type's id, or "" for a free order. */
  editorMeasureId: string;
  editorText: string;
  /** The element drawer's order form, one set for all measure elements. */
  formAssigneeId: string;
  formTargetId: string;
  formText: string;
  /** The element drawer's unit list of a damage site is unfolded. */
  damageListOpen: boolean;
  /** The incident card's assignment form. */
  assignUnitId: string;
  assignTarget: string;
}

export function initialCommandValues(now: Date): CommandValues {
  return {
    currentTime: now.getTime(),
    kmzOpen: false,
    kmzStationId: "wache-1",
    sectionsDrawerOpen: false,
    reassignTargetId: null,
    editorRecipientId: null,
    editorMeasureId: "",
    editorText: "",
    formAssigneeId: "",
    formTargetId: "",
    formText: "",
    damageListOpen: false,
    assignUnitId: "",
    assignTarget: "incident",
  };
}
