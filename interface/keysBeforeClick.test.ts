import { describe, expect, test } from "vitest";
import "./keysBeforeClick";

// Events as the Linux web view hands them to the page: each with the moment it was made, the
// keys behind the presses that overtook them.
const at = <T extends Event>(event: T, made: number): T => Object.defineProperty(event, "timeStamp", { value: made });
const press = (target: Element, made: number, detail = 1) => {
  target.dispatchEvent(at(new MouseEvent("mousedown", { bubbles: true, detail }), made));
  if (target instanceof HTMLElement) target.focus();
};
const key = (made: number, text: string) => {
  const event = at(new KeyboardEvent("keydown", { key: text, bubbles: true, cancelable: true }), made);
  document.activeElement?.dispatchEvent(event);
  // What the engine would type where the focus is, unless the page took the key.
  const focused = document.activeElement;
  if (!event.defaultPrevented && focused instanceof HTMLInputElement) focused.value += text;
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
