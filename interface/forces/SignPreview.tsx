import { signOf } from "./signOperations";
import type { TacticalSignFields } from "./records";

/** The small sign beside a station's or vehicle's heading in the manager: picture, text, or nothing. */
export function SignPreview({ record }: { record: TacticalSignFields }) {
  const sign = signOf(record);
  if (sign.image) {
    return (
      <span className="tactical-upload-preview small">
        <img src={sign.image} alt="Taktisches Zeichen" />
      </span>
    );
  }
  return sign.text ? <span className="tactical-sign-preview small">{sign.text}</span> : null;
}

/** The content of a crew row's sign button: picture, text, or the invitation to give one. */
export function SignButtonContent({ record }: { record: TacticalSignFields }) {
  const sign = signOf(record);
  if (sign.image) return <img className="sign-button-image" src={sign.image} alt="Taktisches Zeichen" />;
  return <>{sign.text ?? "▭ Zeichen"}</>;
}
