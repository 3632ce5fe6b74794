import { describe, expect, test } from "vitest";
import "./keysBeforeClick";

// Events as the Linux web view hands them to the page: each with the moment it was made, the
// keys behind the presses that overtook them.
const at = <T extends Event>(event: T, made: number): T => Object.defineProperty(event, "timeStamp", { value: made });
// What the engine would do unless the page took the event: a press focuses, and its second
// or third press selects the field's text; a key types over the selection.
const press = (target: Element, made: number, detail = 1) => {
  const event = at(new MouseEvent("mousedown", { bubbles: true, cancelable: true, detail }), made);
  target.dispatchEvent(event);
  if (target instanceof HTMLElement) target.focus();
  if (!event.defaultPrevented && detail >= 2 && target instanceof HTMLInputElement) target.select();
};
const key = (made: number, text: string) => {
  const event = at(new KeyboardEvent("keydown", { key: text, bubbles: true, cancelable: true }), made);
  document.activeElement?.dispatchEvent(event);
  const focused = document.activeElement;
  if (!event.defaultPrevented && focused instanceof HTMLInputElement) focused.setRangeText(text, focused.selectionStart ?? 0, focused.selectionEnd ?? 0, "end");
};

describe("keys that come after the presses that overtook them", () => {
  test.each([
    ["a click", [1]],
    ["a double click", [1, 2]],
    ["a triple click", [1, 2, 3]],
  ])("keys made before %s go into the field they were typed into, later ones into the next", (_way, details) => {
    document.body.innerHTML = `<input aria-label="name"><input aria-label="organisation">`;
    const [name, organisation] = [...document.querySelectorAll("input")] as HTMLInputElement[];
    name.focus();
    key(1000, "F");
    details.forEach((detail, index) => press(organisation, 1100 + index * 80, detail));
    key(1010, "e");
    key(1020, "u");
    key(1500, "W");
    key(1510, "e");
    expect([name.value, organisation.value]).toEqual(["Feu", "We"]);
  });

  test("the second and third press of a click that later keys overtook select nothing of what they typed", () => {
    document.body.innerHTML = `<input aria-label="name" value="Alt">`;
    const name = document.querySelector("input")!;
    press(name, 3000, 1);
    press(name, 3060, 2);
    key(3200, "E");
    press(name, 3120, 3);
    key(3215, "i");
    // In order, the third press selects what is there before any key.
    press(name, 3300, 2);
    press(name, 3360, 3);
    key(3400, "N");
    expect(name.value).toBe("N");
    name.value = "Alt";
    press(name, 4000, 1);
    press(name, 4060, 2);
    key(4200, "E");
    press(name, 4120, 3);
    key(4215, "i");
    expect(name.value).toBe("Ei");
  });

  test("each key goes to the field that had the focus when it was made, through presses back and forth", () => {
    document.body.innerHTML = `<input aria-label="name"><input aria-label="organisation">`;
    const [name, organisation] = [...document.querySelectorAll("input")] as HTMLInputElement[];
    press(name, 2000);
    key(2010, "A");
    press(organisation, 2100);
    key(2050, "b");
    press(name, 2200);
    key(2150, "c");
    key(2250, "d");
    expect([name.value, organisation.value]).toEqual(["Abd", "c"]);
  });
});
