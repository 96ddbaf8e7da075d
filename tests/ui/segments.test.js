// Finding where each code begins, as the decoder reads the text.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { map_entries } = require('../../ui/scripts/json_text.js');
const { segment, decoded_text, split_marks, direction_runs } = require('../../ui/scripts/segments.js');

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

test('cipher text is cut into runs of right-to-left words and the rest, which cover it in order', () => {
  const rows = [
    // [cipher text, the runs' texts, which are right to left]
    ['نلتقي عند البوابة tmy الساعة 3k.', ['نلتقي عند البوابة', ' tmy ', 'الساعة', ' 3k.'], [0, 2]],
    // Punctuation between Arabic words stays in their run; around them it does not.
    ['(أ، ب) ab', ['(', 'أ، ب', ') ab'], [1]],
    ['שלום ab', ['שלום', ' ab'], [0]],
    ['ab\u2067cd\u2069', ['ab', '\u2067', 'cd', '\u2069'], [1, 3]],
    ['ab, 12!', ['ab, 12!'], []],
  ];
  for (const [text, texts, rtl] of rows) {
    const runs = direction_runs(text);
    assert.deepEqual(runs.map(([a, b]) => text.slice(a, b)), texts, text);
    assert.deepEqual(runs.flatMap(([, , r], i) => (r ? [i] : [])), rtl, text);
    assert.equal(runs.map(([a, b]) => text.slice(a, b)).join(''), text);
  }
});
