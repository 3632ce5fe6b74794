import { useAppState } from "../state/useAppState";

/** The short confirmation at the bottom right while the toast text is not empty. */
export function Toast() {
  const text = useAppState((s) => s.toastText);
  return text ? (
    <div className="command-toast" role="status">
      ✓ {text}
    </div>
  ) : null;
}
