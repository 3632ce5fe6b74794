import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";

const settled = () => new Promise<void>((done) => setTimeout(done));

function Fields() {
  const [name, setName] = useState("ab");
  const [choice, setChoice] = useState("b");
  return (
    <>
      <input aria-label="name" value={name} onChange={(event) => /^\D*$/.test(event.target.value) && setName(event.target.value)} />
      <select aria-label="prompt" value="" onChange={() => undefined}>
        <option value="">Auswählen …</option>
        <option value="x">X</option>
      </select>
      <input aria-label="tick" type="checkbox" checked={false} onChange={() => undefined} />
      <select aria-label="choice" value={choice} onChange={(event) => setChoice(event.target.value)}>
        <option value="a">A</option>
        <option value="b">B</option>
      </select>
      <button type="button" onClick={() => setChoice("gone")}>
        gone
      </button>
    </>
  );
}

describe("a field drawn with a value", () => {
  it("takes what its handler keeps and goes back to its value when the handler changes nothing", async () => {
    render(<Fields />);
    const name = screen.getByLabelText<HTMLInputElement>("name");
    fireEvent.input(name, { target: { value: "abc" } });
    await settled();
    expect(name.value).toBe("abc");
    fireEvent.input(name, { target: { value: "abc1" } });
    await settled();
    expect(name.value).toBe("abc");

    const prompt = screen.getByLabelText<HTMLSelectElement>("prompt");
    fireEvent.change(prompt, { target: { value: "x" } });
    await settled();
    expect(prompt.value).toBe("");

    const tick = screen.getByLabelText<HTMLInputElement>("tick");
    fireEvent.click(tick);
    await settled();
    expect(tick.checked).toBe(false);
  });

  it("shows a select's first option while no option has its value", () => {
    render(<Fields />);
    const choice = screen.getByLabelText<HTMLSelectElement>("choice");
    expect(choice.value).toBe("b");
    fireEvent.click(screen.getByRole("button", { name: "gone" }));
    expect(choice.selectedIndex).toBe(0);
  });
});
