/** Values of the structure manager and its pickers; never stored. */
export interface ForcesValues {
  structureManagerOpen: boolean;
  structureManagerFromStart: boolean;
}

export const initialForcesValues: ForcesValues = {
  structureManagerOpen: false,
  structureManagerFromStart: false,
};
