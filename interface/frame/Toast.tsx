import { useAppState } from "../state/useAppState";

/** The short confirmation at the bottom right; it takes no action. */
export function Toast() {
  const text = useAppState((s) => s.toastText);
  if (!text) return null;
  return (
    <div className="command-toast" role="status">
      ✓ {text}
    </div>
  );
}
