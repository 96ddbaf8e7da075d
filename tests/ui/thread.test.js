// The thread: its stored form, entries of other forms, and the export text.
'use strict';
process.env.TZ = 'UTC';
const test = require('node:test');
const assert = require('node:assert/strict');
const thread = require('../../ui/scripts/thread.js');

const ENTRY = '{"time": "2025-03-01T09:12:05.000Z", "action": "encode", "input": "Hi 1\\nthere", ' +
  '"output": "abc1 1f\\n9dd", "map": "7F3A-91C2"}';
const ENCODED_ONLY = '{"time": "2025-03-01T09:13:00.000Z", "action": "decode", "encoded": "q1zx 8kq0", "map": "7F3A-91C2"}';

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

test('the export text reads plainly and says which kind each entry is', () => {
  const items = thread.read_thread('[' + ENTRY + ', ' + ENCODED_ONLY + ', {"odd": true}]');
  const text = thread.export_text(items, new Date('2025-03-02T10:00:00Z'));
  assert.equal(text, [
    'Vestrane Desktop thread',
    'Exported 2025-03-02 10:00:00 UTC+00:00, 3 entries.',
    '',
    '---',
    '',
    '1. Encoded (message and result) on 2025-03-01 09:12:05 UTC+00:00 with the map 7F3A-91C2',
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
    '2. Decoded (encoded text only) on 2025-03-01 09:13:00 UTC+00:00 with the map 7F3A-91C2',
    '',
    'Encoded text:',
    '    q1zx 8kq0',
    '',
    'Message: not kept; decode the encoded text with the map 7F3A-91C2.',
    '',
    '---',
    '',
    '3. An entry in a form this version does not know:',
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

test('undo puts every deleted entry back in its place, one step or all at once', () => {
  // Each script is a run of deletes (by place) and clears made while the Undo bar shows.
  for (const script of [[2], [0, 0, 0], [5, 0, 2], [1, 'clear'], [3, 'clear', 'clear'], ['clear'], [4, 3, 2, 1, 0]]) {
    const original = ['a', 'b', 'c', 'd', 'e', 'f'].map((input) => thread.make_item(thread.make_entry('encode', input, '', 'M')));
    const items = original.slice();
    const states = [items.slice()];
    const steps = [];
    for (const op of script) {
      if (op === 'clear') { if (items.length) steps.push(thread.clear_step(items)); } else steps.push(thread.delete_step(items, op));
      states.push(items.slice());
    }
    // Ctrl+Z: the last step first, each back to the state before it.
    const one_by_one = items.slice();
    for (let k = steps.length - 1; k >= 0; k--) {
      thread.put_back(one_by_one, [steps[k]]);
      assert.deepEqual(one_by_one, states[k], JSON.stringify(script) + ' step ' + k);
    }
    // The bar's Undo: all of them.
    const all = items.slice();
    const back = thread.put_back(all, steps);
    assert.deepEqual(all, original, JSON.stringify(script));
    assert.equal(back.length, original.length - items.length);
  }
});

test('entries added while the Undo bar shows stay after what it puts back', () => {
  for (const script of [[1, 'add', 0], ['clear', 'add', 'add'], [5, 'add', 'clear'], ['add', 6, 2, 'add']]) {
    const mk = (input) => thread.make_item(thread.make_entry('encode', input, '', 'M'));
    const original = ['a', 'b', 'c', 'd', 'e', 'f'].map(mk);
    const items = original.slice();
    const added = [];
    const steps = [];
    for (const op of script) {
      if (op === 'add') { added.push(mk('new' + added.length)); items.push(added[added.length - 1]); }
      else if (op === 'clear') steps.push(thread.clear_step(items));
      else steps.push(thread.delete_step(items, op));
    }
    thread.put_back(items, steps);
    assert.deepEqual(items, original.concat(added), JSON.stringify(script));
  }
});

test('entries read after a delete keep the deleted one in its place', () => {
  const mk = (input) => thread.make_item(thread.make_entry('encode', input, '', 'M'));
  const added = [mk('new1'), mk('new2')];
  const steps = [thread.delete_step(added, 0)];
  const stored = [mk('old1'), mk('old2'), mk('old3')];
  thread.shift_steps(steps, stored.length);
  const items = stored.concat(added);
  thread.put_back(items, steps);
  assert.deepEqual(items.map((i) => i.entry.input), ['old1', 'old2', 'old3', 'new1', 'new2']);
});

test('the Undo bar says how many entries it can bring back', () => {
  const mk = (n) => Array.from({ length: n }, () => thread.make_item(null, '1'));
  const del = (n) => thread.delete_step(mk(n), 0);
  for (const [steps, text] of [
    [[del(1)], 'Entry deleted.'],
    [[del(3), del(2), del(1)], '3 entries deleted.'],
    [[thread.clear_step(mk(1))], 'Thread cleared (1 entry).'],
    // A Clear counts what it took, as its question did, not the deletes before it.
    [[del(2), thread.clear_step(mk(1200))], 'Thread cleared (1,200 entries).'],
  ]) assert.equal(thread.undo_text(steps), text);
});

test('entries made in the same minute have buttons of different names', () => {
  const e = thread.make_entry('encode', 'x', 'y', 'M');
  const names = [1, 2, 12].map((n) => thread.button_names(n, e, '14:05'));
  assert.deepEqual(names[2], {
    entry: 'Entry 12, encoded at 14:05', copy: 'Copy the output of entry 12, encoded at 14:05',
    delete: 'Delete entry 12, encoded at 14:05',
  });
  const all = names.flatMap((n) => [n.copy, n.delete]);
  assert.equal(new Set(all).size, all.length);
  assert.equal(thread.button_names(3, thread.make_entry('decode', 'x', 'y', 'M'), '2025-03-01 09:12').delete,
    'Delete entry 3, decoded at 2025-03-01 09:12');
  assert.deepEqual(thread.button_names(4, null, ''), {
    entry: 'Entry 4, of a form this version does not know', copy: null,
    delete: 'Delete entry 4, of a form this version does not know',
  });
});

// Entries that keep only the encoded text.

test('with "encoded text only" a new entry keeps the encoded side and never the message', () => {
  const date = new Date('2025-03-01T09:12:05Z');
  for (const [action, input, output, encoded] of [
    ['encode', 'Meet at 7', 'q1zx 8kq0', 'q1zx 8kq0'],
    ['decode', 'q1zx 8kq0', 'MEET AT 7', 'q1zx 8kq0'],
  ]) {
    const e = thread.entry_for('encoded', action, input, output, 'AAAA-BBBB', date);
    assert.deepEqual(e, { time: date.toISOString(), action, encoded, map: 'AAAA-BBBB' });
    const stored = thread.thread_json([thread.make_item(e)]);
    assert.ok(!stored.includes('Meet') && !stored.includes('MEET'), stored);
    assert.deepEqual(thread.read_thread(stored)[0].entry, e);
    assert.equal(thread.encoded_text(e), encoded);
    // The other choice keeps both, as before.
    assert.deepEqual(thread.entry_for('all', action, input, output, 'AAAA-BBBB', date),
      thread.make_entry(action, input, output, 'AAAA-BBBB', date));
  }
});

test('both forms read back from a stored thread, an old thread of full entries included', () => {
  const both = '{"time": "2025-03-01T09:12:05Z", "action": "encode", "input": "a", "output": "b", "map": "M", "encoded": "c"}';
  const half = '{"time": "2025-03-01T09:12:05Z", "action": "encode", "input": "a", "output": 5, "encoded": "c", "map": "M"}';
  const bad = ['{"time": "2025-03-01T09:12:05Z", "action": "encode", "encoded": 5, "map": "M"}',
    '{"time": "2025-03-01T09:12:05Z", "action": "encode", "encoded": "c"}'];
  for (const text of ['[' + [ENTRY, ENCODED_ONLY, both, half].join(', ') + ']',
    '[' + [ENTRY, ENCODED_ONLY, both, half].join(', ') + ', NaN]']) { // the fast path and the order-keeping reader
    const entries = thread.read_thread(text).map((i) => i.entry);
    assert.deepEqual(entries.slice(0, 4), [JSON.parse(ENTRY), JSON.parse(ENCODED_ONLY),
      { time: '2025-03-01T09:12:05Z', action: 'encode', input: 'a', output: 'b', map: 'M' },
      { time: '2025-03-01T09:12:05Z', action: 'encode', encoded: 'c', map: 'M' }]);
    assert.deepEqual(entries.map((e) => e && thread.encoded_only(e)).slice(0, 4), [false, true, false, true]);
  }
  for (const b of bad) assert.deepEqual(thread.read_thread('[' + b + ']').map((i) => [i.entry, i.raw]), [[null, b]], b);
});

test('converting a mixed thread leaves no message in what is stored, nor in what Undo brings back', () => {
  const mk = (action, input, output) => thread.make_item(thread.make_entry(action, input, output, 'M', new Date(0)));
  const items = [mk('encode', 'Secret one', 'x1 y1'), thread.make_item(null, '{"odd": "kept as it is"}'),
    thread.make_item(thread.entry_for('encoded', 'encode', 'Secret two', 'x2', 'M', new Date(0))),
    mk('decode', 'x3 y3', 'SECRET THREE'), mk('encode', 'Secret four', 'x4'), mk('encode', 'Secret five', 'x5')];
  const steps = [thread.delete_step(items, 4)];
  thread.thread_json(items); // the stored texts are made before the change
  // Secret four waits in the Undo bar: it is changed too, but not counted.
  assert.equal(thread.count_with_message(items), 3);
  assert.equal(thread.keep_encoded_only_all(items, steps), 3);
  assert.equal(thread.count_with_message(items), 0);
  thread.put_back(items, steps);
  const stored = thread.thread_json(items);
  assert.doesNotMatch(stored, /secret/i);
  assert.deepEqual(thread.read_thread(stored).map((i) => i.entry && i.entry.encoded),
    ['x1 y1', null, 'x2', 'x3 y3', 'x4', 'x5']);
  assert.equal(items[1].raw, '{"odd": "kept as it is"}');
  assert.equal(items[0].entry.time, new Date(0).toISOString());
  assert.equal(thread.keep_encoded_only_all(items, []), 0, 'a second time changes nothing');
});
