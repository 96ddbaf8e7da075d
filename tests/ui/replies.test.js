// How the page tells error replies from results.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { classify } = require('../../ui/scripts/replies.js');

test('error replies of each operation are told by their own prefixes', () => {
  const cases = [
    ['generate_map', '{"error": "Failed to generate map: no entropy"}', 'Failed to generate map: no entropy'],
    ['encode_text', '{"error": "Invalid cipher map JSON: unexpected end"}', 'Invalid cipher map JSON: unexpected end'],
    ['encode_text', '{"error": "Encoding failed: code of A is not text"}', 'Encoding failed: code of A is not text'],
    ['decode_text', '{"error": "Decoding failed: "}', 'Decoding failed: '],
    ['load_json_file', '{"error": "Failed to load file: No such file"}', 'Failed to load file: No such file'],
    ['load_json_file', '{"error": "File does not contain a valid cipher map object."}',
      'File does not contain a valid cipher map object.'],
    ['load_json_file', '{"error": "Failed to load file: caf\\u00e9"}', 'Failed to load file: café'],
    ['load_dropped_file', '{"error": "Failed to load file: No such file"}', 'Failed to load file: No such file'],
    ['load_dropped_file', '{"error": "File does not contain a valid cipher map object."}',
      'File does not contain a valid cipher map object.'],
    ['encode_file', '{"error": "Failed to read file: The file is not UTF-8 text."}',
      'Failed to read file: The file is not UTF-8 text.'],
    ['encode_file', '{"error": "Failed to save file: Permission denied"}', 'Failed to save file: Permission denied'],
    ['decode_file', '{"error": "Decoding failed: the code of \\"H\\" is an array"}',
      'Decoding failed: the code of "H" is an array'],
    ['decode_file', '{"error": "Invalid cipher map JSON: unexpected end"}', 'Invalid cipher map JSON: unexpected end'],
  ];
  for (const [op, reply, message] of cases) assert.deepEqual(classify(op, reply), { kind: 'error', message }, reply);
});

test('results that look like error replies stay results', () => {
  const cases = [
    // another operation's prefix
    ['decode_text', '{"error": "Encoding failed: x"}'],
    ['encode_text', '{"error": "Decoding failed: x"}'],
    ['decode_file', '{"error": "Encoding failed: x"}'],
    // a file call's summary, and a cancel
    ['encode_file', '{"source": "notes.txt", "characters": 4, "saved": "notes.vestrane.txt"}'],
    ['encode_file', ''],
    // a map file whose single entry is named "error"
    ['load_json_file', '{"error": "xk"}'],
    ['load_json_file', '{"error": "Encoding failed: x"}'],
    // not one single string member
    ['decode_text', '{"error": "Decoding failed: x", "b": "c"}'],
    ['decode_text', '{"error": 5}'],
    ['decode_text', '{"Error": "Decoding failed: x"}'],
    ['decode_text', ' {"error": "Decoding failed: x"}'],
    ['decode_text', '{"error": "Decoding failed: x"'],
    // plain texts and maps
    ['encode_text', ''],
    ['decode_text', 'HELLO, WORLD 1'],
    ['generate_map', '{"A": "xk", "B": "qq"}'],
    ['load_json_file', ''],
  ];
  for (const [op, reply] of cases) assert.deepEqual(classify(op, reply), { kind: 'result', value: reply }, reply);
});

test('operations without error replies always give results', () => {
  for (const op of ['save_svg', 'save_json', 'persist_thread', 'save_thread', 'load_thread']) {
    assert.equal(classify(op, '{"error": "Failed to load file: x"}').kind, 'result');
    assert.deepEqual(classify(op, false), { kind: 'result', value: false });
  }
});
