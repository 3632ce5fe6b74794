// The page's invoke function over one platform's `post`, which carries a message to the host
// and settles with the host's reply {ok, value}. Every platform's injected script wraps it.
//
// An argument may be given as a list of text pieces (the external work-state file, a hundred
// megabytes over a long exercise). Made into one string, escaped and posted whole, such a text
// holds the page for seconds; so it travels in parts of about a megabyte, each escaped and
// posted after the host has taken the one before, and the host joins them into one text before
// the command sees its arguments.
((post) => {
  const partLength = 1 << 20;
  const errorText = (error) => String(error && error.message ? error.message : error);
  const isPieces = (value) => Array.isArray(value) && value.every((piece) => typeof piece === "string");
  const valueOf = (reply) => (reply.ok ? reply.value : Promise.reject(reply.value));

  // Parts of the joined pieces, none ending between the two halves of a surrogate pair.
  function* partsOf(pieces) {
    let part = "";
    for (const piece of pieces) {
      part += piece;
      while (part.length >= partLength) {
        const high = part.charCodeAt(partLength - 1) >= 0xd800 && part.charCodeAt(partLength - 1) <= 0xdbff;
        const end = high ? partLength - 1 : partLength;
        yield part.slice(0, end);
        part = part.slice(end);
      }
    }
    if (part !== "") yield part;
  }

  const send = (message) => post(message).then(valueOf, (error) => Promise.reject(errorText(error)));

  async function inPieces(open, args, keys) {
    const call = await send(open);
    for (const key of keys)
      for (const part of partsOf(args[key])) await send({ call, key, piece: JSON.stringify(part) });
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
