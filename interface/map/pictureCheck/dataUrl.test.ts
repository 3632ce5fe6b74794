import { describe, expect, test } from "vitest";
import { colourPng, dataUrlOf, goodSvg, smallJpeg } from "../../../tests/e2e/pictures.mjs";
import { dataUrlContent } from "./dataUrl";
import { checkHeader } from "./pictureCheck";

const png = colourPng(64, 48);
const wrapped = (text: string) => text.replace(/(.{76})/g, "$1\r\n");

describe("dataUrlContent", () => {
  test.each([
    ["a PNG", dataUrlOf({ type: "image/png", bytes: png })],
    ["a PNG whose base64 is wrapped in lines", wrapped(dataUrlOf({ type: "image/png", bytes: png }))],
  ])("gives of %s only the first bytes when asked for its header, and the header passes from them", (_name, dataUrl) => {
    const head = dataUrlContent(dataUrl, { pngHeaderOnly: true });
    expect(head?.bytes.length).toBeLessThan(png.length);
    expect([...(head?.bytes ?? [])]).toEqual([...png.subarray(0, head?.bytes.length)]);
    expect(checkHeader(head!.bytes, "image/png", 100_000_000).kind).toBe("whole");
    expect([...(dataUrlContent(dataUrl)?.bytes ?? [])]).toEqual([...png]);
  });

  test.each([
    ["a JPEG", dataUrlOf({ type: "image/jpeg", bytes: smallJpeg }), smallJpeg],
    ["a percent-encoded SVG", `data:image/svg+xml,${encodeURIComponent(goodSvg.toString())}`, goodSvg],
  ])("gives all the bytes of %s, whose header check reads them all", (_name, dataUrl, bytes) => {
    expect([...(dataUrlContent(dataUrl, { pngHeaderOnly: true })?.bytes ?? [])]).toEqual([...bytes]);
  });

  test.each([["no data URL", "https://example.org/karte.png"], ["broken base64", "data:image/png;base64,iVBORw0KGgo*"], ["broken percent-encoding", "data:image/svg+xml,%E0%A4%A"]])(
    "reads nothing from %s",
    (_name, text) => expect(dataUrlContent(text)).toBeUndefined(),
  );
});
