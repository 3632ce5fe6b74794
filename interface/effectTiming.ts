import { options } from "preact";

// Effects run in a task of their own right after the drawing, as React's do, rather than
// on the next frame or a timer: a window that draws no frames yet, or whose timers are
// held, still starts.
const channel = new MessageChannel();
let pending: (() => void)[] = [];
channel.port1.onmessage = () => {
  const run = pending;
  pending = [];
  for (const callback of run) callback();
};
options.requestAnimationFrame = (callback) => {
  if (pending.push(callback) === 1) channel.port2.postMessage(undefined);
};
