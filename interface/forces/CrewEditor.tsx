import { memo, type ReactNode } from "react";
import { FieldGroup } from "../frame/FieldGroup";
import { recordsOf } from "../state/guards";
import { useStore } from "../state/useAppState";
import { textOf } from "./fields";
import { addLevel4Node, removeLevel3Node, removeLevel4Node, setLevel3Field, setLevel4Field } from "./poolOperations";
import type { Level3Node, Level4Node, NodePath } from "./records";
import { openSignDialog } from "./signOperations";
import { SignButtonContent } from "./SignPreview";

type KindOptions = readonly (readonly [value: string, text: string])[];

const level3Kinds: KindOptions = [["trupp", "Trupp"], ["funktion", "Funktion"]];
const level4Kinds: KindOptions = [["funktion", "Funktion"], ["mannschaft", "Mannschaft"]];

interface CrewRowProps {
  node: Level3Node | Level4Node;
  path: NodePath;
  kinds: KindOptions;
  onField: (field: "kind" | "name", value: string) => void;
  onRemove: () => void;
}

/** Kind, name, sign and removal of one crew node, in the four columns of both levels. */
function CrewRow({ node, path, kinds, onField, onRemove }: CrewRowProps): ReactNode {
  const store = useStore();
  return (
    <FieldGroup className="crew-row">
      <select value={textOf(node.kind)} onChange={(event) => onField("kind", event.target.value)}>
        {kinds.map(([value, text]) => (
          <option key={value} value={value}>
            {text}
          </option>
        ))}
      </select>
      <input type="text" value={textOf(node.name)} onChange={(event) => onField("name", event.target.value)} />
      <button type="button" className="sign-button" title="Taktisches Zeichen zuweisen" onClick={() => store.set(openSignDialog(path))}>
        <SignButtonContent record={node} />
      </button>
      <button type="button" className="remove-button" title="Eintrag entfernen" onClick={onRemove}>
        ×
      </button>
    </FieldGroup>
  );
}

interface CrewCardProps {
  stationId: string;
  vehicleId: string;
  node: Level3Node;
}

function CrewCardView({ stationId, vehicleId, node }: CrewCardProps) {
  const store = useStore();
  const path = { watchId: stationId, vehicleId, level3Id: node.id };
  return (
    <div className="crew-card">
      <CrewRow
        node={node}
        path={path}
        kinds={level3Kinds}
        onField={(field, value) => store.set((s) => setLevel3Field(s, stationId, vehicleId, node.id, field, value))}
        onRemove={() => store.set((s) => removeLevel3Node(s, stationId, vehicleId, node.id))}
      />
      <div className="level4-list">
        <div className="level-bar light">
          <span>Ebene 4 · Funktionen und Mannschaften</span>
          <button type="button" title="Eintrag hinzufügen" onClick={() => store.set((s) => addLevel4Node(s, stationId, vehicleId, node.id))}>
            ＋
          </button>
        </div>
        {recordsOf<Level4Node>(node.children).map((child, index) => (
          <CrewRow
            key={`${index}:${child.id}`}
            node={child}
            path={{ ...path, level4Id: child.id }}
            kinds={level4Kinds}
            onField={(field, value) => store.set((s) => setLevel4Field(s, stationId, vehicleId, node.id, child.id, field, value))}
            onRemove={() => store.set((s) => removeLevel4Node(s, stationId, vehicleId, node.id, child.id))}
          />
        ))}
      </div>
    </div>
  );
}

/** A level-3 node with its level-4 list; typing in its vehicle's fields leaves it as drawn. */
export const CrewCard = memo(CrewCardView);
