import { describe, expect, test } from "vitest";
import { oneWriteAtATime } from "./fileWrites";

function host() {
  const started: string[] = [];
  const finish: ((error?: string) => void)[] = [];
  const write = (path: string, content: string | readonly string[]) =>
    new Promise<void>((resolve, reject) => {
      started.push(`${path}:${[content].flat().join("")}`);
      finish.push((error) => (error ? reject(error) : resolve()));
    });
  return { started, finish, write };
}

const settled = (promise: Promise<void>) => promise.then(() => "geschrieben", (error: unknown) => `abgelehnt: ${String(error)}`);
const turn = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("writes of the external file", () => {
  test("run one at a time; of those waiting only the newest is written, and the replaced learn its outcome", async () => {
    const { started, finish, write } = host();
    const writeFile = oneWriteAtATime(write);
    const first = settled(writeFile("/a.json", "1"));
    const second = settled(writeFile("/a.json", ["2"]));
    const third = settled(writeFile("/b.json", ["3", "!"]));
    await turn();
    expect(started).toEqual(["/a.json:1"]);
    finish[0]!();
    await turn();
    expect(started).toEqual(["/a.json:1", "/b.json:3!"]);
    finish[1]!("voll");
    expect(await Promise.all([first, second, third])).toEqual(["geschrieben", "abgelehnt: voll", "abgelehnt: voll"]);

    // Idle again: the next write starts at once.
    const fourth = settled(writeFile("/b.json", "4"));
    await turn();
    expect(started.at(-1)).toBe("/b.json:4");
    finish[2]!();
    expect(await fourth).toBe("geschrieben");
  });
});
