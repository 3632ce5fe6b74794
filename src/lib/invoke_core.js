// The page's invoke function over one platform's `post`, which carries a message to the host
// and settles with the host's reply {ok, value}. Every platform's injected script wraps it.
//
// An argument may be given as a list of text pieces (the external work-state file, a hundred
// megabytes over a long exercise). Joined into one string and escaped, such a text holds the
// page for seconds; so its pieces travel as they are, a few at a time, each message posted
// once the host has taken the one before, and the host joins them into the one text before
// the command sees its arguments.
((post) => {
  const partLength = 1 << 19;
  const errorText = (error) => String(error && error.message ? error.message : error);
  const isPieces = (value) => Array.isArray(value) && value.every((piece) => typeof piece === "string");
  const valueOf = (reply) => (reply.ok ? reply.value : Promise.reject(reply.value));
  const isHighSurrogate = (code) => code >= 0xd800 && code <= 0xdbff;
  // Half of a pair would not reach the host as text at all; it goes as U+FFFD, as it does
  // inside an argument's JSON text.
  const wellFormed = (text) => text.toWellFormed();

  // Runs of pieces of about `partLength` characters; a piece is cut where it is longer, and
  // never between the two halves of a surrogate pair, which the host could not put together.
  function* partsOf(pieces) {
    let part = [];
    let length = 0;
    let carried = "";
    for (const next of pieces) {
      let piece = carried + next;
      carried = "";
      if (isHighSurrogate(piece.charCodeAt(piece.length - 1))) {
        carried = piece.slice(-1);
        piece = piece.slice(0, -1);
      }
      while (length + piece.length >= partLength) {
        let end = partLength - length;
        if (isHighSurrogate(piece.charCodeAt(end - 1))) end -= 1;
        part.push(wellFormed(piece.slice(0, end)));
        yield part;
        part = [];
        length = 0;
        piece = piece.slice(end);
      }
      if (piece !== "") {
        part.push(wellFormed(piece));
        length += piece.length;
      }
    }
    if (carried !== "") part.push(wellFormed(carried));
    if (part.length > 0) yield part;
  }

  const send = (message) => post(message).then(valueOf, (error) => Promise.reject(errorText(error)));

  async function inPieces(open, args, keys) {
    const call = await send(open);
    for (const key of keys)
      for (const part of partsOf(args[key])) await send({ call, key, pieces: part });
    return send({ call, done: true });
  }

  return (command, args = {}, options = {}) => {
    let message;
    let keys = [];
    try {
      const bytes = args instanceof ArrayBuffer || ArrayBuffer.isView(args);
      if (!bytes && typeof args === "object" && args !== null && !Array.isArray(args))
        keys = Object.keys(args).filter((key) => isPieces(args[key]));
      if (keys.length > 0) {
        const head = { ...args };
        for (const key of keys) head[key] = "";
        message = { cmd: String(command), args: JSON.stringify(head), pieced: true };
      } else {
        message = bytes
          ? { cmd: String(command), bytes: true }
          : { cmd: String(command), args: JSON.stringify(args) ?? "null" };
      }
    } catch (error) {
      return Promise.reject(errorText(error));
    }
    return keys.length > 0 ? inPieces(message, args, keys) : send(message);
  };
})
