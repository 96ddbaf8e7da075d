// The thread: its stored form, entries of other forms, and the export text.
'use strict';
process.env.TZ = 'UTC';
const test = require('node:test');
const assert = require('node:assert/strict');
const thread = require('../../ui/scripts/thread.js');

const ENTRY = '{"time": "2025-03-01T09:12:05.000Z", "action": "encode", "input": "Hi 1\\nthere", ' +
  '"output": "abc1 1f\\n9dd", "map": "7F3A-91C2"}';

test('stored entries come back, and other items are kept untouched', () => {
  const text = '[' + ENTRY + ', {"0": 1, "note": "hand-made"}, "x", 12345678901234567890, NaN]';
  const items = thread.read_thread(text);
  assert.equal(items.length, 5);
  assert.deepEqual(items[0].entry, JSON.parse(ENTRY));
  assert.deepEqual(items.slice(1).map((i) => [i.entry, i.raw]),
    [[null, '{"0": 1, "note": "hand-made"}'], [null, '"x"'], [null, '12345678901234567890'], [null, 'NaN']]);
  assert.equal(thread.thread_json(items),
    '[' + JSON.stringify(JSON.parse(ENTRY)) + ', {"0": 1, "note": "hand-made"}, "x", 12345678901234567890, NaN]');
});

test('an entry with a missing or wrong field is kept as another form', () => {
  for (const bad of ['{"time": "x", "action": "encode", "input": "", "output": "", "map": ""}',
    '{"time": "2025-03-01T09:12:05Z", "action": "shout", "input": "", "output": "", "map": ""}',
    '{"time": "2025-03-01T09:12:05Z", "action": "encode", "input": 5, "output": "", "map": ""}',
    '{"time": "2025-03-01T09:12:05Z", "action": "encode", "output": "", "map": ""}']) {
    assert.deepEqual(thread.read_thread('[' + bad + ']').map((i) => [i.entry, i.raw]), [[null, bad]], bad);
  }
});

test('a reply that is no array is refused', () => {
  for (const text of ['{}', '"[]"', '', '[1,']) assert.throws(() => thread.read_thread(text), undefined, text);
});

test('new entries store as JSON that reads back the same', () => {
  const e = thread.make_entry('decode', '<img src=x onerror=alert(1)>', 'é"\\', 'AAAA-BBBB', new Date(0));
  const items = [thread.make_item(e)];
  assert.deepEqual(thread.read_thread(thread.thread_json(items)).map((i) => i.entry), [e]);
  assert.equal(thread.thread_json([]), '[]');
});

test('the export text reads plainly', () => {
  const items = thread.read_thread('[' + ENTRY + ', {"odd": true}]');
  const text = thread.export_text(items, new Date('2025-03-02T10:00:00Z'));
  assert.equal(text, [
    'Vestrane Desktop thread',
    'Exported 2025-03-02 10:00:00 UTC+00:00, 2 entries.',
    '',
    '---',
    '',
    '1. Encoded on 2025-03-01 09:12:05 UTC+00:00 with the map 7F3A-91C2',
    '',
    'Message:',
    '    Hi 1',
    '    there',
    '',
    'Encoded text:',
    '    abc1 1f',
    '    9dd',
    '',
    '---',
    '',
    '2. An entry in a form this version does not know:',
    '    {"odd": true}',
    '',
  ].join('\n'));
  assert.match(thread.export_text([], new Date(0)), /0 entries\.\n\nThe thread is empty\.\n$/);
});

test('a thread of entries only reads the same by the fast path as by the order-keeping reader', () => {
  const entries = [ENTRY,
    // a repeated field takes its last value; fields of no use are dropped
    '{"time": "2025-03-01T09:12:05Z", "action": "decode", "input": "a", "input": "b", "output": "", "map": "", "x": 1}',
    '{"map": "M", "output": "\\u00e9", "input": "", "action": "encode", "time": "2024-01-01T00:00:00.000Z"}'];
  const fast = thread.read_thread('[' + entries.join(',') + ']');
  const slow = thread.read_thread('[' + entries.join(',') + ', NaN]');
  assert.deepEqual(fast.map((i) => i.entry), slow.slice(0, 3).map((i) => i.entry));
  assert.equal(fast[1].entry.input, 'b');
  assert.ok(fast.every((i) => i.raw === null) && new Set(fast.map((i) => i.id)).size === 3);
});
