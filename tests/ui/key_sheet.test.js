// The printed key's content: the map's entries as the map text orders them,
// the card's own warning, a date no reader mistakes, a tidy label, and maps
// that cannot make one page refused with a reason.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { map_entries } = require('../../ui/scripts/json_text.js');
const { content, date_text, clean_label } = require('../../ui/scripts/key_sheet.js');
// The card's own reminder, which the sheet repeats word for word.
const WARNING = 'This map is your ONLY key. Save it securely.';

const NOW = new Date(2026, 11, 5, 23, 59);

test('the entries keep the map text\'s order, digits included, and non-text codes show as JSON', () => {
  const entries = map_entries('{"Z": "ab", "9": "c1", "A": "x\\u0079", "0": 7, "B": null}');
  const c = content(entries, '7F3A-91C2-0B4E-55D1', '', NOW);
  assert.deepEqual(c.entries, [{ key: 'Z', code: 'ab' }, { key: '9', code: 'c1' }, { key: 'A', code: 'xy' },
    { key: '0', code: '7' }, { key: 'B', code: 'null' }]);
  assert.equal(c.fingerprint, '7F3A-91C2-0B4E-55D1');
  assert.equal(c.title, 'Vestrane Cipher Map');
});

test('the warning is the saved card\'s reminder, word for word', () => {
  const card = fs.readFileSync(path.join(__dirname, '..', '..', 'app', 'svg_renderer', 'svg_renderer.cpp'), 'utf8');
  assert.ok(card.includes('"' + WARNING + '"'), 'the card says: ' + WARNING);
  assert.equal(content(map_entries('{"A": "xk"}'), 'F', '', NOW).warning, WARNING);
});

test('the date names the day, the month and the year; the label is one tidy line', () => {
  assert.equal(date_text(NOW), '5 December 2026');
  assert.equal(date_text(new Date(2027, 0, 31)), '31 January 2027');
  for (const [typed, printed] of [['', ''], [null, ''], ['  Ana  ', 'Ana'], ['Ana\n\tand  Bo', 'Ana and Bo'],
    ['é'.repeat(90), 'é'.repeat(80)], ['😀'.repeat(81), '😀'.repeat(80)]]) {
    assert.equal(clean_label(typed), printed, JSON.stringify(typed));
  }
});

test('a map with no entries, or more than one page holds, is refused with why', () => {
  assert.match(content([], 'F', '', NOW).refused, /no entries/);
  const many = (n) => map_entries(JSON.stringify(Object.fromEntries(Array.from({ length: n }, (_, i) => ['k' + i, 'c']))));
  assert.equal(content(many(64), 'F', '', NOW).entries.length, 64);
  assert.match(content(many(65), 'F', '', NOW).refused, /65 entries; a key sheet holds at most 64/);
});
