// Finding where each code begins, as the decoder reads the text.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { map_entries } = require('../../ui/scripts/json_text.js');
const { segment, decoded_text, split_marks } = require('../../ui/scripts/segments.js');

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

test('combining marks right after a code are split off to be drawn on their own', () => {
  const rows = [
    // [cipher text, the pieces' texts, which are marks]
    ['ab\u0301c1', ['ab', '\u0301', 'c1'], [1]],
    ['ab\u0301\u0323 x', ['ab', '\u0301\u0323', ' x'], [1]],
    // A mark on a copied character, or at the very start, stays with it.
    ['\u0301ab', ['\u0301', 'ab'], []],
    ['abX\u0301', ['ab', 'X\u0301'], []],
    ['ab', ['ab'], []],
  ];
  for (const [text, texts, marks] of rows) {
    const pieces = split_marks(segment(text, MAP));
    assert.deepEqual(pieces.map((p) => p.text), texts, JSON.stringify(text));
    assert.deepEqual(pieces.flatMap((p, i) => (p.mark ? [i] : [])), marks, JSON.stringify(text));
    assert.equal(pieces.map((p) => p.text).join(''), text);
  }
});
