import { menuCorner, takePosition } from "./contextMenu";
import { elementScale } from "./symbolScales";
import { mapTestState } from "./testState";
import { noPopup } from "./values";

test("the position taken over is the menu's viewport point, rounded halves up", () => {
  expect(takePosition(mapTestState({ popup: { type: "map", x: 10.5, y: 20.4 } }))).toEqual({ positionText: "Position X 11 · Y 20", popup: noPopup });
  expect(takePosition(mapTestState({ popup: { type: "map", x: 700, y: 500 } })).positionText).toBe("Position X 700 · Y 500");
  expect(takePosition(mapTestState({ popup: { type: "marker", markerId: "a" } }))).toEqual({});
});

test("the menu's corner stops at 520 and 420, whatever the viewport", () => {
  expect(menuCorner(700, 500)).toEqual({ left: 520, top: 420 });
  expect(menuCorner(12.5, 40)).toEqual({ left: 12.5, top: 40 });
});

test("only point elements follow the symbol sizes: measures by their own, every other category as damage", () => {
  const scales = { units: 250, damage: 50, measures: 200 };
  expect(elementScale(scales, "Maßnahme", "Punkt")).toBe(2);
  expect(elementScale(scales, "Schaden", "Punkt")).toBe(0.5);
  expect(elementScale(scales, "Sonstiges", "Punkt")).toBe(0.5);
  expect(elementScale(scales, "Maßnahme", "Fläche")).toBe(1);
});
