// Searching the thread: folding, what an entry is found by, the index kept
// on each item as the thread changes, and where a match is marked.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const thread = require('../../ui/scripts/thread.js');
const search = require('../../ui/scripts/search.js');

const item = (input, output, map = '7F3A-91C2-0B4E-55D1', action = 'encode') =>
  thread.make_item(thread.make_entry(action, input, output, map, new Date(0)));

const found = (items, typed, map = null) => search.filter(items, search.fold_query(typed), map).map((i) => i.entry.input);

test('a search ignores case and accents, in any script', () => {
  const items = [
    item('Café at NOON', 'x1'),
    item('cafe\u0301 decomposed', 'x2'), // the accent typed as a combining mark
    item('مَرْحَبًا بالعالم', 'x3'), // Arabic with its vowel marks
    item('ΟΔΥΣΣΕΥΣ', 'x4'),
    item('İstanbul', 'x5'),
    item('plain', 'x6'),
  ];
  for (const [typed, want] of [
    ['cafe', ['Café at NOON', 'cafe\u0301 decomposed']],
    ['CAFÉ', ['Café at NOON', 'cafe\u0301 decomposed']],
    ['noon', ['Café at NOON']],
    ['مرحبا', ['مَرْحَبًا بالعالم']], // typed without the marks
    ['مَرْحَبًا', ['مَرْحَبًا بالعالم']],
    ['οδυσσευς', ['ΟΔΥΣΣΕΥΣ']], // final sigma typed as such
    ['istanbul', ['İstanbul']],
    ['  plain  ', ['plain']], // spaces at the ends do not count
    ['nowhere', []],
  ]) assert.deepEqual(found(items, typed), want, typed);
});

test('an entry is found by its message, its output and its map, not across them', () => {
  const items = [
    item('Meet at 7', 'q1zx 8kq0 ab7', '7F3A-91C2-0B4E-55D1'),
    item('zx8 kq', 'ab7', 'AAAA-BBBB-CCCC-DDDD', 'decode'),
    thread.make_item(null, '{"odd": "hand-made note"}'),
  ];
  const ids = (typed, map = null) => search.filter(items, search.fold_query(typed), map).map((i) => items.indexOf(i));
  assert.deepEqual(ids('8kq0'), [0]); // a code in the output
  assert.deepEqual(ids('ab7'), [0, 1]);
  assert.deepEqual(ids('7f3a-91c2'), [0]); // the fingerprint, any case
  assert.deepEqual(ids('aaaa'), [1]);
  assert.deepEqual(ids('ab7' + 'aaaa'), []); // output and map do not run together
  assert.deepEqual(ids('hand-made'), [2]); // an item of another form by its text
  // An empty query finds everything; with a map, only that map's entries
  // (also one that kept only the fingerprint's first two groups).
  assert.deepEqual(ids(''), [0, 1, 2]);
  assert.deepEqual(ids('   '), [0, 1, 2]);
  items.push(item('old entry', 'ab7', '7F3A-91C2'));
  assert.deepEqual(ids('', '7F3A-91C2-0B4E-55D1'), [0, 3]);
  assert.deepEqual(ids('ab7', 'AAAA-BBBB-CCCC-DDDD'), [1]);
});

test('the index lives on each item: made once, and it follows delete, undo and clear', () => {
  const items = [item('alpha', 'a1'), item('beta', 'b1'), item('alphabet', 'c1')];
  const query = search.fold_query('alpha');
  assert.equal(search.filter(items, query).length, 2);
  const index = items[0].folded;
  assert.equal(typeof index, 'string');
  search.filter(items, query);
  assert.equal(items[0].folded, index, 'made once');
  // A thread read back from its stored text is searchable as well.
  const read = thread.read_thread(thread.thread_json(items));
  assert.deepEqual(search.filter(read, query).map((i) => i.entry.input), ['alpha', 'alphabet']);

  const step = thread.delete_step(items, 0);
  assert.deepEqual(search.filter(items, query).map((i) => i.entry.input), ['alphabet']);
  items.push(item('alpha again', 'd1'));
  const cleared = thread.clear_step(items);
  assert.deepEqual(search.filter(items, query), []);
  thread.put_back(items, [step, cleared]);
  assert.deepEqual(search.filter(items, query).map((i) => i.entry.input), ['alpha', 'alphabet', 'alpha again']);
});

test('a match is marked over whole characters of the text as shown', () => {
  const marked = (text, typed) => search.ranges(text, search.fold_query(typed)).map(([s, e]) => text.slice(s, e));
  assert.deepEqual(marked('Café, CAFE and cafe\u0301!', 'cafe'), ['Café', 'CAFE', 'cafe\u0301']);
  assert.deepEqual(marked('مَرْحَبًا', 'مرحبا'), ['مَرْحَبًا']); // the marks go with their letters
  assert.deepEqual(marked('aaaa', 'aa'), ['aaaa']); // matches side by side make one mark
  assert.deepEqual(marked('a 😀 b 😀', '😀'), ['😀', '😀']); // never half a surrogate pair
  assert.deepEqual(marked('ΟΔΥΣΣΕΥΣ', 'σσευς'), ['ΣΣΕΥΣ']);
  assert.deepEqual(marked('q1zx 8kq0', 'x 8'), ['x 8']);
  assert.deepEqual(marked('nothing here', 'zz'), []);
  assert.deepEqual(marked('anything', ''), []);
});

test('the count reads "n of m"', () => {
  assert.equal(search.count_text(12, 3000), '12 of 3,000');
});

test('an entry that keeps only its encoded text is found by that text and its map, and no longer by its message', () => {
  const items = [item('Meet at 7', 'q1zx 8kq0'), item('q1zx ab7', 'HIDDEN GATE', 'AAAA-BBBB', 'decode')];
  const ids = (typed) => search.filter(items, search.fold_query(typed)).map((i) => items.indexOf(i));
  assert.deepEqual(ids('meet'), [0]);
  assert.deepEqual(ids('gate'), [1]);
  thread.keep_encoded_only_all(items, []);
  assert.deepEqual(ids('meet'), []); // the index was made anew
  assert.deepEqual(ids('gate'), []);
  assert.deepEqual(ids('8KQ0'), [0]);
  assert.deepEqual(ids('ab7'), [1]);
  assert.deepEqual(ids('aaaa-bbbb'), [1]);
  const made = thread.make_item(thread.entry_for('encoded', 'encode', 'Plain words', 'zz9', 'M'));
  assert.equal(search.keeps(made, search.fold_query('plain'), null), false);
  assert.equal(search.keeps(made, search.fold_query('zz9'), 'M'), true);
});
