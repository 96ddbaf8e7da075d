// The beginning of a long text as the page shows it: never half a character,
// and counted in the same characters as the whole.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { head, code_points } = require('../../ui/scripts/wording.js');

test('a text is cut before a character written with two UTF-16 units, never inside it', () => {
  const cases = [
    ['abcdef', 4, 'abcd', 4],
    ['abc', 4, 'abc', 3],
    ['ab😀cd', 3, 'ab', 2], // 😀 would end after 4 units
    ['ab😀cd', 4, 'ab😀', 3],
    ['😀'.repeat(30000), 20000, '😀'.repeat(10000), 10000],
    ['😀'.repeat(30000), 19999, '😀'.repeat(9999), 9999],
  ];
  for (const [text, limit, shown, characters] of cases) {
    const h = head(text, limit);
    assert.equal(h, shown, text.slice(0, 8) + ' ' + limit);
    assert.equal(code_points(h), characters);
  }
});
