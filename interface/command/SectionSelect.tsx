import { recordsOf } from "../state/guards";
import { useAppState, useStore } from "../state/useAppState";
import { textOf } from "./lookups";
import type { Section } from "./records";
import { assignedSectionId, setSectionAssignment } from "./sections";

/** The choice of a node's section, "Nicht zugewiesen" first; a choice applies at once. */
export function SectionSelect({ nodeId, name }: { nodeId: string; name?: string }) {
  const store = useStore();
  const sections = useAppState((s) => s.sections);
  const value = useAppState((s) => assignedSectionId(s.assignments, nodeId));
  return (
    <select aria-label={name} value={value} onChange={(event) => store.set((s) => setSectionAssignment(s, nodeId, event.target.value))}>
      <option value="">Nicht zugewiesen</option>
      {recordsOf<Section>(sections).map((section, position) => (
        <option key={position} value={textOf(section.id)}>
          {textOf(section.name)}
        </option>
      ))}
    </select>
  );
}
