// What the page and the back end must agree on, read from the back end's
// sources: the texts its error replies start with, and how deep JSON may nest.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { classify, ERROR_PREFIXES } = require('../../ui/scripts/replies.js');
const { read_json, MAX_DEPTH } = require('../../ui/scripts/json_text.js');

const ROOT = path.join(__dirname, '..', '..');
const read = (p) => fs.readFileSync(path.join(ROOT, p), 'utf8');

// The texts the bridge's error replies start with: literals in the statements
// that make an error reply or hand a prefix to run_cipher (however the
// formatter breaks them over lines), and the named constants they use.
function bridge_error_texts() {
  const dir = path.join(ROOT, 'app', 'bridge');
  const source = fs.readdirSync(dir).filter((f) => f.endsWith('.cpp')).map((f) => read(path.join('app', 'bridge', f))).join('\n');
  const constants = new Map();
  for (const m of source.matchAll(/constexpr\s+std::string_view\s+([A-Z_]+)\s*=\s*"((?:[^"\\]|\\.)*)"/g)) constants.set(m[1], m[2]);
  const texts = new Set();
  for (const call of source.matchAll(/(?:error_reply|run_cipher)\([^;]*;/g)) {
    const line = call[0];
    for (const m of line.matchAll(/"((?:[^"\\]|\\.)*)"/g)) texts.add(m[1]);
    for (const m of line.matchAll(/\b([A-Z][A-Z_]+)\b/g)) if (constants.has(m[1])) texts.add(constants.get(m[1]));
  }
  return texts;
}

// Which operation answers with which text, as the bridge's operations do.
const EXPECTED = {
  'Invalid cipher map JSON: ': ['encode_text', 'decode_text'],
  'Encoding failed: ': ['encode_text'],
  'Decoding failed: ': ['decode_text'],
  'Failed to generate map: ': ['generate_map'],
  'Failed to load file: ': ['load_json_file', 'load_dropped_file'],
  'File does not contain a valid cipher map object.': ['load_json_file', 'load_dropped_file'],
};

test('every error reply text of the bridge is one the page knows, for its operations', () => {
  const texts = bridge_error_texts();
  assert.deepEqual([...texts].sort(), Object.keys(EXPECTED).sort(),
    'the bridge\'s error texts changed: update replies.js and this table together');
  for (const [text, ops] of Object.entries(EXPECTED)) {
    const message = text.endsWith(': ') ? text + 'something went wrong' : text;
    const reply = JSON.stringify({ error: message });
    for (const op of Object.keys(ERROR_PREFIXES)) {
      const kind = ops.includes(op) ? 'error' : 'result';
      assert.equal(classify(op, reply).kind, kind, op + ' ' + reply);
    }
  }
});

test('the page reads JSON nested as deep as the back end does, and no deeper', () => {
  const m = read('app/json/json.h').match(/MAX_DEPTH\s*=\s*(\d+)/);
  assert.ok(m, 'MAX_DEPTH in app/json/json.h');
  assert.equal(MAX_DEPTH, Number(m[1]));
  // The reader refuses an array or object opened inside MAX_DEPTH others.
  const nest = (n, inner) => '['.repeat(n) + inner + ']'.repeat(n);
  assert.equal(read_json(nest(MAX_DEPTH, '1')).kind, 'array');
  assert.equal(read_json('{"a":' + nest(MAX_DEPTH - 2, '{}') + '}').kind, 'object');
  assert.throws(() => read_json(nest(MAX_DEPTH + 1, '')), /nesting deeper than/);
  assert.throws(() => read_json(nest(MAX_DEPTH, '{}')), /nesting deeper than/);
});
