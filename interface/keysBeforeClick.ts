// The Linux web view hands the page one key at a time and waits until each is handled, while
// a click travels on its own. When keys come faster than the page handles them, a click into
// the next field overtakes keys still waiting, and they would land in that field. Every event
// carries the moment it was made, so a key made before the click that moved the focus goes
// into the field it was typed into. Elsewhere the events arrive in order and nothing changes.

type TextField = HTMLInputElement | HTMLTextAreaElement;

/** The last press that may have moved the focus: when, and which text field had it then. */
let lastPress: { at: number; from: TextField } | undefined;

const isTextField = (node: unknown): node is TextField =>
  (node instanceof HTMLInputElement && node.selectionStart !== null) || node instanceof HTMLTextAreaElement;

/** A key that types one character, with no shortcut held. */
const typesCharacter = (event: KeyboardEvent) =>
  event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey && !event.isComposing;

function onPress(event: MouseEvent) {
  const focused = document.activeElement;
  lastPress = isTextField(focused) ? { at: event.timeStamp, from: focused } : undefined;
}

function onKey(event: KeyboardEvent) {
  if (!lastPress || !typesCharacter(event) || event.timeStamp >= lastPress.at) return;
  const { from } = lastPress;
  if (from === document.activeElement || !from.isConnected || from.disabled || from.readOnly) return;
  event.preventDefault();
  // The field keeps its caret when it loses the focus; each late key goes in after the one before.
  from.setRangeText(event.key, from.selectionStart ?? from.value.length, from.selectionEnd ?? from.value.length, "end");
  from.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: event.key }));
}

window.addEventListener("mousedown", onPress, true);
window.addEventListener("keydown", onKey, true);
