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

  // The descriptions the back end gives after a prefix, and as the reason a
  // stored thread could not be read: each matched whole by its pattern, and
  // said by the catalogue's "fault." key with the pattern's groups as the
  // named placeholders. English has the back end's own words, so an English
  // page shows the description exactly as it came. A group named in ISOLATED
  // (a quoted character, a map's key) is outside text and goes in isolated;
  // one named in NESTED is itself a description. The wording is the back
  // end's; tests/ui/back_end_agreement.test.js checks every pattern against
  // what bridge_driver answers.
  const AT = ' at line (?<line>[0-9]+), column (?<column>[0-9]+)';
  const CHARACTER = "(?<character>'.'|U\\+[0-9A-F]{4,6}|byte 0x[0-9A-F]{2})";
  const CODE_POINT = '(?<character>U\\+[0-9A-F]{4,6})';
  const KEY = '"(?<key>.*)"';
  const DESCRIPTIONS = [
    // The JSON reader's faults, with where they lie.
    ['fault.json_end', 'unexpected end of text' + AT],
    ['fault.json_character', 'unexpected character ' + CHARACTER + AT],
    ['fault.json_number', 'invalid number' + AT],
    ['fault.json_control', 'control character ' + CODE_POINT + ' in string' + AT],
    ['fault.json_escape', 'invalid escape in string' + AT],
    ['fault.json_unicode_escape', 'invalid \\\\u escape in string' + AT],
    ['fault.json_surrogate', 'unpaired surrogate ' + CODE_POINT + AT],
    ['fault.json_depth', 'nesting deeper than (?<depth>[0-9]+) arrays and objects' + AT],
    // The cipher's.
    ['fault.message_not_text', 'the message is not a text'],
    ['fault.encoded_not_text', 'the encoded text is not a text'],
    ['fault.map_not_object', 'the cipher map is not an object'],
    ['fault.code_not_text', 'the code of ' + KEY + ' is not a text'],
    ['fault.code_array', 'the code of ' + KEY + ' is an array'],
    ['fault.code_object', 'the code of ' + KEY + ' is an object'],
    // Files read and written.
    ['fault.map_too_large', 'The file is larger than 1 MiB, far too large for a map file\\.'],
    ['fault.text_too_large', 'The file is larger than 1 MiB, the most converted at once\\.'],
    ['fault.not_regular', 'Not a regular file \\(a device, a pipe or another special file\\)\\.'],
    ['fault.not_utf8', 'The file is not UTF-8 text\\.'],
    ['fault.text_bom', 'The file starts with a byte-order mark; save it as UTF-8 without one\\.'],
    ['fault.open_dialog', 'The open dialog could not be shown\\.'],
    ['fault.save_dialog', 'The save dialog could not be shown\\.'],
    // The system's messages that files commonly meet (as POSIX systems word them).
    ['fault.os_missing', 'No such file or directory'],
    ['fault.os_denied', 'Permission denied'],
    ['fault.os_directory', 'Is a directory'],
    ['fault.os_not_directory', 'Not a directory'],
    ['fault.os_loop', 'Too many levels of symbolic links'],
    ['fault.os_name_too_long', 'File name too long'],
    // Why a stored thread could not be read.
    ['fault.thread_empty', 'The file is empty\\.'],
    ['fault.thread_bom', 'The file starts with a byte-order mark, which a thread file never has\\.'],
    ['fault.thread_not_list', 'The file holds JSON, but not a list of thread entries\\.'],
    ['fault.thread_not_json', 'The file is not valid JSON \\((?<fault>.*)\\)\\.'],
    ['fault.thread_unreadable', 'The file could not be read \\((?<fault>.*)\\)\\.'],
    // Why a save through a dialog failed (besides the system's messages).
    ['fault.no_save_dialog', 'the save dialog could not be shown'],
    ['fault.map_unreadable', 'the map could not be read'],
    ['fault.not_a_card', 'the map cannot be drawn as a card'],
  ].map(([key, pattern]) => ({ key, pattern: new RegExp('^' + pattern + '$') }));
  const ISOLATED = ['character', 'key'];
  const NESTED = ['fault'];

  // A description in the page's language: a known one as its sentence, any
  // other as it came, isolated left to right and marked English.
  function describe(description) {
    const d = String(description);
    for (const { key, pattern } of DESCRIPTIONS) {
      const m = pattern.exec(d);
      if (!m) continue;
      const params = {};
      for (const [name, value] of Object.entries(m.groups || {})) {
        // A character the back end quotes ('o') takes the language's own quotes.
        if (name === 'character' && /^'.+'$/su.test(value)) {
          params[name] = i18n.t('fault.quoted_character', { character: i18n.isolate(value.slice(1, -1)) });
        } else if (ISOLATED.includes(name)) params[name] = i18n.isolate(value);
        else if (NESTED.includes(name)) params[name] = describe(value);
        else params[name] = value;
        // A number in the text chooses the sentence's plural form, and is
        // written as the back end wrote it.
        if (name === 'depth') params.count = Number(value);
      }
      return i18n.t(key, params);
    }
    return i18n.foreign(d);
  }

  // Why a save failed, as the back end tells it after the save: its own
  // reasons, or the system's message with a small first letter, which is
  // described as the message and, in English, kept as it came.
  function describe_reason(reason) {
    const r = String(reason);
    const described = describe(r);
    if (!described.startsWith(i18n.LRI)) return described;
    const capital = describe(r.charAt(0).toUpperCase() + r.slice(1));
    if (capital.startsWith(i18n.LRI)) return described;
    return capital.charAt(0).toLowerCase() + capital.slice(1) === r ? r : capital;
  }

  // Page sentences that already say what a prefix says ("The map file was
  // not loaded" and "Failed to load file: "): shown with the prefix, the
  // page's sentence takes the description after a colon instead.
  const SAID_BY = {
    'Failed to generate map: ': ['app.no_new_map'],
    'Failed to load file: ': ['app.map_not_loaded'],
    'Encoding failed: ': ['app.file_not_encoded', 'message.encode.not_done'],
    'Decoding failed: ': ['app.file_not_decoded', 'message.decode.not_done', 'app.entry_not_decoded'],
  };

  // An error reply's message in the page's language: its prefix as the
  // sentence of its key with the description after it, described; a fixed
  // message as its sentence; any other text as it is. With
  // `what`, the page's sentence about the failure, a prefix that says the
  // same is left out and `what` takes the description.
  function error_sentence(message, what) {
    const m = String(message);
    if (Object.prototype.hasOwnProperty.call(MESSAGE_KEYS, m)) return i18n.t(MESSAGE_KEYS[m]);
    for (const [prefix, key] of Object.entries(PREFIX_KEYS)) {
      if (!m.startsWith(prefix)) continue;
      const description = describe(m.slice(prefix.length));
      if (what !== undefined && (SAID_BY[prefix] || []).some((k) => i18n.t(k) === what)) {
        return i18n.t('reply.because', { what: String(what).replace(/[.。]$/, ''), description });
      }
      return i18n.t(key, { description });
    }
    // Not the back end's: an error of the page's own, in its language.
    return m;
  }

  // Whether error_sentence(message, what) says `what` itself.
  function says_what(message, what) {
    const m = String(message);
    return Object.entries(SAID_BY).some(([prefix, keys]) =>
      m.startsWith(prefix) && keys.some((k) => i18n.t(k) === what));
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

  return { classify, error_message, error_sentence, describe, describe_reason, says_what, ERROR_PREFIXES, ERROR_MESSAGES, PREFIX_KEYS, MESSAGE_KEYS, DESCRIPTIONS, SAID_BY };
});
