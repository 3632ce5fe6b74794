// The Linux web view hands the page one key at a time and waits until each is handled, while
// mouse events travel on their own. When keys come faster than the page handles them, a press
// into the next field overtakes keys still waiting, and so do the second and third press of a
// double or triple click and the click of a button. Every event carries the moment it was
// made, so a key made before a press goes into the text field that had the focus when the
// first press after it landed, and a button clicked while keys are seen trailing acts once
// they have come. Elsewhere the events arrive in order and nothing changes.

type TextField = HTMLInputElement | HTMLTextAreaElement;

/**
 * A key that came this much later after its making than the press after it is taken as a sign
 * that more keys wait behind the press. Where the page is merely busy, presses and keys come
 * equally late, in order, and nothing is held.
 */
const trailingKeyMs = 30;
/** A click made this soon after such a key came may overtake keys still waiting behind it. */
const typingGapMs = 400;
/**
 * A held click acts once no key made before it has come for this long while the page was free
 * to take one, the longer the further keys trail, or as soon as a key made after it comes.
 */
const quietMs = { least: 150, most: 600, perTrailingMs: 0.25 };
/** A timer this late shows the page was busy meanwhile, and so could not take keys either; the quiet then starts once more. */
const busyMs = 80;
/** However long keys go on trailing, a held click acts after this long. */
const longestHoldMs = 10_000;

/**
 * The presses that keys still to come may have been made before, oldest first: when each was
 * made, and the text field that had the focus as it landed (none for any other element).
 */
const presses: { at: number; from: TextField | undefined }[] = [];
/** How far the events' clock runs ahead of the page's; the least late event seen is taken as on time. */
let clockAhead = -Infinity;
/** The last key seen: how long after its making it came, and when it came, on the events' clock. */
let lastKey: { late: number; cameAt: number } | undefined;
/** The last press seen: when it was made, and how long after that it came. */
let lastPress: { at: number; late: number } | undefined;
/** The last character typed into a text field: when it was made, and the field. */
let lastTyped: { at: number; into: TextField } | undefined;
/** Clicks of buttons that wait for keys made before them. */
let held: { buttons: HTMLElement[]; pressAt: number; since: number; due: number; timer: number; extended: boolean } | undefined;
let releasing = false;

const isTextField = (node: unknown): node is TextField =>
  (node instanceof HTMLInputElement && node.selectionStart !== null) || node instanceof HTMLTextAreaElement;

/** A key that types one character, with no shortcut held. */
const typesCharacter = (event: KeyboardEvent) =>
  event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey && !event.isComposing;

/** How long after its making the event came. */
function lateness(event: Event): number {
  const now = performance.now();
  clockAhead = Math.max(clockAhead, event.timeStamp - now);
  return now - event.timeStamp + clockAhead;
}

function onPress(event: MouseEvent) {
  lastPress = { at: event.timeStamp, late: lateness(event) };
  const focused = document.activeElement;
  // The second or third press of a click that keys made after it have overtaken would select
  // what they typed, for the next key to replace; the text stays as typed instead.
  if (event.detail >= 2 && lastTyped && lastTyped.at > event.timeStamp && lastTyped.into === focused && event.target === focused) event.preventDefault();
  presses.push({ at: event.timeStamp, from: isTextField(focused) ? focused : undefined });
  // Presses of long ago can no longer be overtaken; the list stays short without keys too.
  while (presses.length > 0 && presses[0]!.at < event.timeStamp - 6 * longestHoldMs) presses.shift();
}

function release() {
  if (!held) return;
  const { buttons, timer } = held;
  window.clearTimeout(timer);
  held = undefined;
  releasing = true;
  try {
    for (const button of buttons) if (button.isConnected) button.click();
  } finally {
    releasing = false;
  }
}

function waitForQuiet() {
  if (!held) return;
  window.clearTimeout(held.timer);
  const now = performance.now();
  const quiet = Math.min(quietMs.most, Math.max(quietMs.least, (lastKey?.late ?? 0) * quietMs.perTrailingMs));
  const wait = Math.max(0, Math.min(quiet, held.since + longestHoldMs - now));
  held.due = now + wait;
  held.timer = window.setTimeout(onQuiet, wait);
}

function onQuiet() {
  if (!held) return;
  const now = performance.now();
  // Once after each key, so that a page busy all the time still acts.
  if (!held.extended && now - held.due > busyMs && now < held.since + longestHoldMs) {
    held.extended = true;
    waitForQuiet();
  } else release();
}

function onClick(event: MouseEvent) {
  if (releasing || !event.isTrusted || !(event.target instanceof Element)) return;
  const button = event.target.closest("button");
  if (!button) return;
  const press = lastPress ?? { at: event.timeStamp, late: 0 };
  const pressAt = press.at;
  const keysMayWait = lastKey !== undefined && lastKey.late - press.late > trailingKeyMs && pressAt - lastKey.cameAt < typingGapMs;
  if (!held && !keysMayWait) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  if (held) held.buttons.push(button);
  else held = { buttons: [button], pressAt, since: performance.now(), due: 0, timer: 0, extended: false };
  waitForQuiet();
}

function onKey(event: KeyboardEvent) {
  const late = lateness(event);
  lastKey = { late, cameAt: event.timeStamp + late };
  // Keys come in the order they were made, so a key made after the held click means none before it still waits.
  if (held && event.timeStamp >= held.pressAt) release();
  else if (held) {
    held.extended = false;
    waitForQuiet();
  }
  while (presses.length > 0 && presses[0]!.at <= event.timeStamp) presses.shift();
  if (!typesCharacter(event)) return;
  const focused = document.activeElement;
  const from = presses[0]?.from;
  if (!from || from === focused || !from.isConnected || from.disabled || from.readOnly) {
    if (isTextField(focused)) lastTyped = { at: event.timeStamp, into: focused };
    return;
  }
  event.preventDefault();
  // The field keeps its caret when it loses the focus; each late key goes in after the one before.
  from.setRangeText(event.key, from.selectionStart ?? from.value.length, from.selectionEnd ?? from.value.length, "end");
  from.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: event.key }));
}

window.addEventListener("mousedown", onPress, true);
window.addEventListener("click", onClick, true);
window.addEventListener("keydown", onKey, true);
