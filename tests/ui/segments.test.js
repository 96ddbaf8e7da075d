// Finding where each code begins, as the decoder reads the text.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { map_entries } = require('../../ui/scripts/json_text.js');
const { segment, decoded_text } = require('../../ui/scripts/segments.js');

const MAP = map_entries('{"H": "ab", "E": "c1", "L": "9dd", "O": "eeee", "1": "1f"}');

test('codes written back to back are split one by one', () => {
  const pieces = segment('abc19dd9ddeeee, 1f', MAP);
  assert.deepEqual(pieces, [
    { text: 'ab', key: 'H' }, { text: 'c1', key: 'E' }, { text: '9dd', key: 'L' }, { text: '9dd', key: 'L' },
    { text: 'eeee', key: 'O' }, { text: ', ', key: null }, { text: '1f', key: '1' },
  ]);
  assert.equal(decoded_text(pieces), 'HELLO, 1');
  assert.equal(pieces.map((p) => p.text).join(''), 'abc19dd9ddeeee, 1f');
});

test('text that holds no code is copied, case kept', () => {
  assert.deepEqual(segment('Xa b😀', MAP), [{ text: 'Xa b😀', key: null }]);
  assert.deepEqual(segment('', MAP), []);
});

test('the longest code that fits is taken; a later key wins a shared code', () => {
  const odd = map_entries('{"A": "xy", "B": "xyz", "C": "mm", "D": "mm", "E": "Qq", "F": 5, "G": "q"}');
  assert.equal(decoded_text(segment('xyzxymmQqq', odd)), 'BADQqq');
});

test('a code at the very end is found', () => {
  assert.deepEqual(segment('zab', MAP), [{ text: 'z', key: null }, { text: 'ab', key: 'H' }]);
});
