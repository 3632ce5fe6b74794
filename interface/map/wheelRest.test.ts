import { watchWheelRest, wheelRestMs, type FrameClock } from "./wheelRest";

/** A page clock whose frames run when the test says so. */
function testClock() {
  let time = 0;
  let waiting = new Map<number, () => void>();
  let next = 1;
  const clock: FrameClock = {
    now: () => time,
    requestFrame(callback) {
      waiting.set(next, callback);
      return next++;
    },
    cancelFrame: (id) => void waiting.delete(id),
  };
  /** One frame `ms` after the last: its callbacks, then (as input arrives at a frame's start) nothing else. */
  const frame = (ms: number) => {
    time += ms;
    const due = [...waiting.values()];
    waiting = new Map();
    for (const callback of due) callback();
  };
  return { clock, frame, pending: () => waiting.size };
}

describe("the wheel's rest", () => {
  test("comes once the pause has passed and a whole frame went by without an event", () => {
    const { clock, frame } = testClock();
    const onRest = vi.fn();
    const watch = watchWheelRest(onRest, clock);
    watch.turned();
    frame(16);
    frame(16);
    frame(wheelRestMs - 33);
    expect(onRest).not.toHaveBeenCalled();
    frame(16);
    expect(onRest).toHaveBeenCalledTimes(1);
    frame(200);
    expect(onRest).toHaveBeenCalledTimes(1);
  });

  test("never comes while every frame brings an event, even when frames take longer than the pause", () => {
    const { clock, frame } = testClock();
    const onRest = vi.fn();
    const watch = watchWheelRest(onRest, clock);
    for (let i = 0; i < 20; i += 1) {
      frame(wheelRestMs * 2);
      watch.turned();
    }
    expect(onRest).not.toHaveBeenCalled();
    frame(wheelRestMs * 2);
    frame(wheelRestMs * 2);
    expect(onRest).toHaveBeenCalledTimes(1);
  });

  test("stops without calling back, and asks for no more frames", () => {
    const { clock, frame, pending } = testClock();
    const onRest = vi.fn();
    const watch = watchWheelRest(onRest, clock);
    watch.turned();
    watch.stop();
    expect(pending()).toBe(0);
    frame(500);
    expect(onRest).not.toHaveBeenCalled();
  });
});
