// The map check: generated maps pass, every other shape is named.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { map_entries } = require('../../ui/scripts/json_text.js');
const { check_map, card_problem, CHARACTERS } = require('../../ui/scripts/map_check.js');

// A generator-shaped map: 36 keys in order, prefix-free codes of 2 to 4.
function generated(overrides = {}) {
  const codes = [...CHARACTERS].map((c, i) => (overrides[c] !== undefined ? overrides[c] : 'q' + i.toString(36).padStart(2, '0').slice(-2)));
  return '{' + [...CHARACTERS].map((c, i) => JSON.stringify(c) + ': ' + (typeof codes[i] === 'string' ? JSON.stringify(codes[i]) : codes[i].raw)).join(', ') + '}';
}
const check = (text) => check_map(map_entries(text));

test('a generated map has no findings', () => {
  const result = check(generated());
  assert.equal(result.shaped, true);
  assert.deepEqual(result.findings, []);
});

test('each departure is found and names its entries', () => {
  const cases = [
    ['repeated code', generated({ B: 'q00' }), ['A', 'B'], /share the code “q00”: decoding always gives “B”/],
    ['code begins another', generated({ A: 'qq', B: 'qqr' }), ['A', 'B'], /“qq”, begins the code of “B”, “qqr”: where both fit, decoding reads “B”/],
    ['code begins others', generated({ B: 'q0' }), null, /“q0”, begins the codes of “A”, “q00”; .* and 32 more/],
    ['short code', generated({ C: 'x' }), ['C'], /1 character/],
    ['long code', generated({ C: 'xxxxx' }), ['C'], /5 characters/],
    ['empty code', generated({ C: '' }), ['C'], /empty/],
    ['upper-case code', generated({ D: 'Xq' }), ['D'], /other than a–z and 0–9/],
    ['number code', generated({ E: { raw: '5' } }), ['E'], /a number, not text/],
    ['list code', generated({ E: { raw: '["a"]' } }), ['E'], /no text can be decoded/],
  ];
  for (const [name, text, keys, pattern] of cases) {
    const result = check(text);
    assert.equal(result.shaped, false, name);
    const finding = result.findings.find((f) => pattern.test(f.text));
    assert.ok(finding, name + ': ' + JSON.stringify(result.findings));
    if (keys) assert.deepEqual(finding.keys, keys, name);
    for (const k of keys || finding.keys) assert.ok(result.notes.get(k).includes(finding.text), name);
  }
});

test('missing and extra keys are found', () => {
  const result = check('{"A": "aa", "b": "bb", "AB": "cc", "": "dd", "1": "ee"}');
  const texts = result.findings.map((f) => f.text);
  assert.ok(texts.some((t) => /letters B, C, .* and Z have no code/.test(t)), texts.join('\n'));
  assert.ok(texts.some((t) => /digits 0, 2, .* and 9 have no code.*start of a code/.test(t)), texts.join('\n'));
  for (const key of ['b', 'AB', '']) assert.ok(result.notes.has(key), key);
  assert.ok(!result.notes.has('A'));
});

test('the order of the keys does not matter', () => {
  const reversed = '{' + [...CHARACTERS].reverse().map((c, i) => JSON.stringify(c) + ': "z' + i.toString(36).padStart(2, '0') + '"').join(', ') + '}';
  assert.equal(check(reversed).shaped, true);
});

test('a large crafted map is checked in one pass', () => {
  // 60,000 entries whose codes begin one another in long runs, and a chain
  // of codes each beginning the next: the findings stay one per shorter code.
  const parts = [];
  for (let i = 0; i < 60000; i++) parts.push(JSON.stringify('K' + i) + ': ' + JSON.stringify('a' + i.toString(36)));
  for (let i = 1; i <= 300; i++) parts.push(JSON.stringify('C' + i) + ': ' + JSON.stringify('z'.repeat(i)));
  const result = check('{' + parts.join(', ') + '}');
  const prefix = result.findings.filter((f) => /begins the code/.test(f.text));
  assert.equal(prefix.filter((f) => /“zz*…?”, begins/.test(f.text)).length, 299);
  assert.ok(prefix.length < 60000 + 300, String(prefix.length));
  assert.ok(result.notes.get('C1').some((t) => /begins the codes of “C2”, “zz”; .* and 296 more/.test(t)));
});

test('past the first 400 entries, notes about single entries are counted, not written', () => {
  const parts = [];
  for (let i = 0; i < 2000; i++) parts.push(JSON.stringify('key' + i) + ': ' + JSON.stringify('q' + i.toString(36)));
  const result = check('{' + parts.join(', ') + '}');
  assert.ok(result.notes.has('key399') && !result.notes.has('key400'));
  assert.ok(result.findings.some((f) => f.text === 'The entries after the first 400 have 1,600 more notes of the kinds above.'));
  assert.ok(result.findings.length < 700, String(result.findings.length));
  assert.equal(result.shaped, false);
});

test('a map that a card cannot hold says why; others can be drawn', () => {
  const cases = [
    [generated(), null],
    [generated({ A: 'a\t\u00e9\ufffd' }), null],
    [generated({ E: { raw: '5' } }), 'the code of “E” is not text.'],
    [generated({ B: 'a\u0001' }), 'the code of “B” holds U+0001, which a card (SVG) cannot hold.'],
    [generated({ C: '\u0000' }), 'the code of “C” holds U+0000, which a card (SVG) cannot hold.'],
    ['{"\\ufffe": "ab"}', 'a key holds U+FFFE, which a card (SVG) cannot hold.'],
    ['{"A": "\\uffff"}', 'the code of “A” holds U+FFFF, which a card (SVG) cannot hold.'],
  ];
  for (const [text, problem] of cases) assert.equal(card_problem(map_entries(text)), problem, text);
});

test('a note quotes a long key or code by its start', () => {
  const result = check(generated({ A: 'x'.repeat(1 << 20) }));
  const note = result.notes.get('A')[0];
  assert.match(note, /^The code of “A”, “x{40}…”, has 1,048,576 characters/);
  assert.ok(note.length < 200);
});
