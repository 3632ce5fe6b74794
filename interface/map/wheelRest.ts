/** How long after its last event the wheel counts as resting. */
export const wheelRestMs = 120;

/** What the watch needs of the page: the clock and the animation frames. */
export interface FrameClock {
  now(): number;
  requestFrame(callback: () => void): number;
  cancelFrame(id: number): void;
}

const pageClock: FrameClock = {
  now: () => performance.now(),
  requestFrame: (callback) => requestAnimationFrame(callback),
  cancelFrame: (id) => cancelAnimationFrame(id),
};

export interface WheelRestWatch {
  /** A wheel event arrived. */
  turned(): void;
  /** No more calls of onRest. */
  stop(): void;
}

/**
 * Calls onRest once the wheel rests: when wheelRestMs have passed since its last event and a
 * whole frame has begun and ended without one. Counting frames as well as time keeps a turn
 * with an event in every frame one turn on a loaded machine, whose frames can take longer than
 * the pause.
 */
export function watchWheelRest(onRest: () => void, clock: FrameClock = pageClock): WheelRestWatch {
  let last = 0;
  let turnedSinceCheck = false;
  let frame: number | undefined;
  const check = () => {
    if (turnedSinceCheck || clock.now() - last < wheelRestMs) {
      turnedSinceCheck = false;
      frame = clock.requestFrame(check);
      return;
    }
    frame = undefined;
    onRest();
  };
  return {
    turned() {
      last = clock.now();
      turnedSinceCheck = true;
      frame ??= clock.requestFrame(check);
    },
    stop() {
      if (frame !== undefined) clock.cancelFrame(frame);
      frame = undefined;
    },
  };
}
