// Over a long exercise the external file takes seconds to reach the host, and changes go on
// meanwhile. Writes that overlapped would share the page's turns and could finish out of order,
// leaving an older state in the file; so the file is written once at a time, and of the states
// that wait meanwhile only the newest is written. A waiting write it replaces holds nothing the
// newest does not, so its caller learns that write's outcome.

type Write = (path: string, content: string | readonly string[]) => Promise<void>;

interface Waiting {
  path: string;
  content: string | readonly string[];
  callers: { resolve: () => void; reject: (reason: unknown) => void }[];
}

export function oneWriteAtATime(write: Write): Write {
  let busy = false;
  let waiting: Waiting | undefined;

  async function drain(): Promise<void> {
    busy = true;
    while (waiting) {
      const { path, content, callers } = waiting;
      waiting = undefined;
      try {
        await write(path, content);
        for (const caller of callers) caller.resolve();
      } catch (error) {
        for (const caller of callers) caller.reject(error);
      }
    }
    busy = false;
  }

  return (path, content) =>
    new Promise<void>((resolve, reject) => {
      const callers = waiting?.callers ?? [];
      callers.push({ resolve, reject });
      waiting = { path, content, callers };
      if (!busy) void drain();
    });
}
