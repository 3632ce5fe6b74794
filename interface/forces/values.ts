import type { NodePath } from "./records";

/** Values of the structure manager and its pickers; never stored, every start begins with them. */
export interface ForcesValues {
  structureManagerOpen: boolean;
  structureManagerFromStart: boolean;
  /** The station the manager's editor shows; when it names none, the editor shows the pool's first. */
  structureEditorStationId: string | null;
  /** The manager's last message; null until the first one, while the line counts the active stations. */
  structureMessage: string | null;

  templateTarget: NodePath | null;
  templateSearch: string;
  templateCategory: string;

  equipmentTarget: NodePath | null;
  equipmentSearch: string;
  equipmentExpandedSetId: string | null;
  /** Ticked item texts in the order of ticking; one text stands for the same line in every set. */
  equipmentTicked: string[];
  ownSetName: string;
  ownSetItems: string;

  signTarget: NodePath | null;
  signSearch: string;
  ownSignCode: string;
}

export const initialForcesValues: ForcesValues = {
  structureManagerOpen: false,
  structureManagerFromStart: false,
  structureEditorStationId: "wache-1",
  structureMessage: null,
  templateTarget: null,
  templateSearch: "",
  templateCategory: "Alle",
  equipmentTarget: null,
  equipmentSearch: "",
  equipmentExpandedSetId: null,
  equipmentTicked: [],
  ownSetName: "",
  ownSetItems: "",
  signTarget: null,
  signSearch: "",
  ownSignCode: "",
};
