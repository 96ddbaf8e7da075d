// The map fingerprint: the same map gives the same fingerprint.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { map_entries } = require('../../ui/scripts/json_text.js');
const { map_fingerprint, same_map } = require('../../ui/scripts/fingerprint.js');

const fp = (text) => map_fingerprint(map_entries(text));

test('the fingerprint is 64 bits in four groups of four and is stable', async () => {
  const a = await fp('{"A": "xk", "B": "7qp"}');
  assert.match(a, /^[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}$/);
  assert.equal(await fp('{"A": "xk", "B": "7qp"}'), a);
  // Same entries, other spacing and escapes: same map.
  assert.equal(await fp('{ "A":"x\\u006b",\n "B" : "7qp" }'), a);
  // A repeated key reads as the map it stands for.
  assert.equal(await fp('{"A": "zz", "B": "7qp", "A": "xk"}'), a);
});

test('any change of entries or order changes the fingerprint', async () => {
  const base = await fp('{"A": "xk", "B": "7qp"}');
  for (const other of ['{"B": "7qp", "A": "xk"}', '{"A": "xk", "B": "7qq"}', '{"A": "xk", "C": "7qp"}',
    '{"A": "xk"}', '{"A": "xk", "B": "7qp", "C": "mm"}', '{"A": "xk", "B": 7}', '{"A": "xk\\"", "B": "7qp"}']) {
    assert.notEqual(await fp(other), base, other);
  }
  // A text code and a number code with the same digits differ.
  assert.notEqual(await fp('{"A": "12"}'), await fp('{"A": 12}'));
});

test('entries stored with the earlier two-group fingerprint still name their map', async () => {
  const a = await fp('{"A": "xk", "B": "7qp"}');
  const cases = [[a, true], [a.slice(0, 9), true], [a.slice(0, 4), false], [a.slice(0, 14), false],
    ['0000-0000', a.startsWith('0000-0000')], [a.slice(0, 9).toLowerCase(), false], ['', false]];
  for (const [stored, same] of cases) assert.equal(same_map(stored, a), same, stored);
});
