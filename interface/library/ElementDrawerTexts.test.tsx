import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { defaultLibrary } from "./defaultLibrary";
import { ElementDrawerTexts } from "./ElementDrawerTexts";
import type { ScenarioItem } from "./records";

const oelspur = defaultLibrary[2]!;

function drawer(item: ScenarioItem) {
  const { container } = render(
    <aside className="unit-drawer scenario-info-drawer">
      <ElementDrawerTexts item={item} />
    </aside>,
  );
  const rows = [...container.querySelectorAll("dl div")].map((row) => [row.querySelector("dt")!.textContent, row.querySelector("dd")!.textContent]);
  return { container, rows };
}

describe("element drawer texts", () => {
  it("shows the symbol as an oval for an area, the geometry, the description and the three resources", () => {
    const { container, rows } = drawer(oelspur);
    const box = container.querySelector(".scenario-info-symbol > span")!;
    expect(box.className).toBe("area");
    expect(box.textContent).toBe("ÖL");
    expect(container.querySelector(".scenario-info-symbol strong")!.textContent).toBe("Fläche");
    expect(container.querySelector(".scenario-info-symbol small")!.textContent).toBe(oelspur.description);
    expect(screen.getByRole("heading", { name: "Voraussetzungen und Ressourcen" })).toBeTruthy();
    expect(rows).toEqual([
      ["Material", oelspur.material],
      ["Ausbildung", oelspur.training],
      ["Voraussetzung", oelspur.prerequisites],
    ]);
  });

  it("fills empty texts, keeps blanks and line breaks, and shows a picture with an empty alternative text", () => {
    const item = { ...oelspur, geometry: "Punkt", symbol: "ÖL", symbolImage: "data:image/png;base64,AA", description: "", material: "  ", training: "eins\nzwei", prerequisites: "" } as const;
    const { container, rows } = drawer(item);
    const box = container.querySelector(".scenario-info-symbol > span")!;
    expect(box.className).toBe("point");
    expect(box.querySelector("img")!.getAttribute("alt")).toBe("");
    expect(box.textContent).toBe("");
    expect(container.querySelector(".scenario-info-symbol small")!.textContent).toBe("Keine Beschreibung hinterlegt.");
    expect(rows).toEqual([
      ["Material", "  "],
      ["Ausbildung", "eins\nzwei"],
      ["Voraussetzung", "Nicht hinterlegt"],
    ]);
  });
});
