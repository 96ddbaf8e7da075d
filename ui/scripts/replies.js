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
//
// The prefixes are the back end's protocol and stay English; the page shows
// each as a sentence of its own language (PREFIX_KEYS, the catalogue's
// "reply." keys) followed by the back end's description.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'replies', ['json_text', 'i18n'], function (json_text, i18n) {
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

  // The catalogue key of each prefix and fixed message; the prefix's
  // sentence has the placeholder {description}.
  const PREFIX_KEYS = {
    'Failed to generate map: ': 'reply.generate_failed',
    'Invalid cipher map JSON: ': 'reply.invalid_map',
    'Encoding failed: ': 'reply.encode_failed',
    'Decoding failed: ': 'reply.decode_failed',
    'Failed to load file: ': 'reply.load_failed',
    'Failed to read file: ': 'reply.read_failed',
    'Failed to save file: ': 'reply.save_failed',
  };
  const MESSAGE_KEYS = {
    'File does not contain a valid cipher map object.': 'reply.not_a_map',
  };

  // An error reply's message in the page's language: its prefix as the
  // sentence of its key, the description after it; any other text as it is.
  function error_sentence(message) {
    const m = String(message);
    if (Object.prototype.hasOwnProperty.call(MESSAGE_KEYS, m)) return i18n.t(MESSAGE_KEYS[m]);
    for (const [prefix, key] of Object.entries(PREFIX_KEYS)) {
      if (m.startsWith(prefix)) return i18n.t(key, { description: m.slice(prefix.length) });
    }
    return m;
  }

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

  return { classify, error_message, error_sentence, ERROR_PREFIXES, ERROR_MESSAGES, PREFIX_KEYS, MESSAGE_KEYS };
});
