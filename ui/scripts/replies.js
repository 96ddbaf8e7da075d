// Telling error replies from results.
//
// An error reply is a JSON object whose single member "error" holds a
// message. By form alone it cannot always be told from a result: a decoded
// text may read {"error": "..."}, and a map file may hold exactly that
// object. So a text reply counts as an error reply only when
//   - the operation is one that answers failures with an error reply, and
//   - the text is a JSON object with the single member "error", a string,
//   - whose message starts with one of that operation's own prefixes
//     (or, for load_json_file, is its fixed "no map" message).
// Everything else is a result. A result that happens to meet all three
// tests (a decoded text that is itself such an error reply) is shown as an
// error; nothing is lost, since the input is still in the page.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'replies', ['json_text'], function (json_text) {
  'use strict';

  const ERROR_PREFIXES = {
    generate_map: ['Failed to generate map: '],
    encode_text: ['Invalid cipher map JSON: ', 'Encoding failed: '],
    decode_text: ['Invalid cipher map JSON: ', 'Decoding failed: '],
    load_json_file: ['Failed to load file: '],
    load_dropped_file: ['Failed to load file: '],
    encode_file: ['Invalid cipher map JSON: ', 'Failed to read file: ', 'Encoding failed: ', 'Failed to save file: '],
    decode_file: ['Invalid cipher map JSON: ', 'Failed to read file: ', 'Decoding failed: ', 'Failed to save file: '],
  };
  const ERROR_MESSAGES = {
    load_json_file: ['File does not contain a valid cipher map object.'],
    load_dropped_file: ['File does not contain a valid cipher map object.'],
  };

  // The message of an error reply, or null when `reply` is a result.
  function error_message(op, reply) {
    const prefixes = ERROR_PREFIXES[op];
    if (!prefixes || typeof reply !== 'string' || reply.charCodeAt(0) !== 0x7b) return null;
    let node;
    try {
      node = json_text.read_json(reply);
    } catch (e) {
      return null;
    }
    if (node.kind !== 'object' || node.entries.length !== 1) return null;
    const { key, value } = node.entries[0];
    if (key !== 'error' || value.kind !== 'string') return null;
    const message = value.value;
    if (prefixes.some((p) => message.startsWith(p))) return message;
    if ((ERROR_MESSAGES[op] || []).includes(message)) return message;
    return null;
  }

  // One reply, classified: {kind: "result", value} | {kind: "error", message}.
  function classify(op, reply) {
    const message = error_message(op, reply);
    return message === null ? { kind: 'result', value: reply } : { kind: 'error', message };
  }

  return { classify, error_message, ERROR_PREFIXES };
});
