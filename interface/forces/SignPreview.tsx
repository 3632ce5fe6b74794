import { signOf } from "./signOperations";
import type { TacticalSignFields } from "./records";
import { ShownPicture } from "../map/ShownPicture";

/** The small sign beside a station's or vehicle's heading in the manager: picture, text, or nothing. */
export function SignPreview({ record }: { record: TacticalSignFields }) {
  const sign = signOf(record);
  if (sign.image) {
    return (
      <span className="tactical-upload-preview small">
        <ShownPicture picture={sign.image} use="sign" alt="Taktisches Zeichen" />
      </span>
    );
  }
  return sign.text ? <span className="tactical-sign-preview small">{sign.text}</span> : null;
}

/** The content of a crew row's sign button: picture, text, or the invitation to give one. */
export function SignButtonContent({ record }: { record: TacticalSignFields }) {
  const sign = signOf(record);
  if (sign.image) return <ShownPicture picture={sign.image} use="sign" className="sign-button-image" alt="Taktisches Zeichen" fallback={sign.text ?? "▭ Zeichen"} />;
  return <>{sign.text ?? "▭ Zeichen"}</>;
}
