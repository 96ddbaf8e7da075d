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

const i18n = require('../../ui/scripts/i18n.js');
const { failure, unreadable_notice } = require('../../ui/scripts/wording.js');

test('a failure is told in the page\'s language, once, with the back end\'s description in it', async (t) => {
  t.after(() => i18n.use('en'));
  const error = (message) => ({ kind: 'error', message });
  const cases = [
    // The page's sentence and the prefix's say the same: one sentence with a colon.
    ['en', 'app.map_not_loaded', 'Failed to load file: unexpected end of text at line 2, column 1', 'app.map_unchanged',
      'The map file was not loaded: unexpected end of text at line 2, column 1. The current map is unchanged.'],
    ['de', 'app.map_not_loaded', 'Failed to load file: unexpected end of text at line 2, column 1', 'app.map_unchanged',
      'Die Kartendatei wurde nicht geladen: unerwartetes Textende in Zeile 2, Spalte 1. Die aktuelle Karte ist unverändert.'],
    ['fr', 'app.file_not_decoded', 'Decoding failed: the code of "A" is an array', 'app.nothing_saved',
      'Le fichier n’a pas été déchiffré : le code de « \u2068A\u2069 » est un tableau. Rien n’a été enregistré.'],
    // A quoted character takes the language's quotes; English keeps the back end's.
    ['de', 'app.map_not_loaded', "Failed to load file: unexpected character 'o' at line 1, column 2", null,
      'Die Kartendatei wurde nicht geladen: unerwartetes Zeichen „\u2068o\u2069“ in Zeile 1, Spalte 2.'],
    ['en', 'app.map_not_loaded', "Failed to load file: unexpected character 'o' at line 1, column 2", null,
      "The map file was not loaded: unexpected character '\u2068o\u2069' at line 1, column 2."],
    // Different things: both sentences, the description translated.
    ['de', 'app.file_not_encoded', 'Failed to read file: The file is not UTF-8 text.', 'app.nothing_saved',
      'Die Datei wurde nicht verschlüsselt. Die Datei konnte nicht gelesen werden: Die Datei ist kein UTF-8-Text. Es wurde nichts gespeichert.'],
    // A description the page does not know stays as it came, an English island.
    ['ar', 'app.map_not_loaded', 'Failed to load file: Disk quota exceeded', 'app.map_unchanged',
      'لم يُحمَّل ملف الخريطة: \u2066\u2066Disk quota exceeded\u2069\u2069. لم تتغير الخريطة الحالية.'],
    ['de', 'app.no_new_map', 'Failed to generate map: the system\'s random source failed.', null,
      'Es wurde keine neue Karte erstellt: \u2066\u2066the system\'s random source failed.\u2069\u2069'],
  ];
  for (const [tag, what, message, after, said] of cases) {
    await i18n.use(tag);
    const text = failure(i18n.t(what), error(message), after && i18n.t(after));
    assert.equal(text, said, tag + ' ' + message);
  }
  // An error of the page's own is in the page's language already: no island.
  await i18n.use('ar');
  const own = failure(i18n.t('message.encode.not_done'), error(i18n.t('message.no_map_yet')));
  assert.equal(own, i18n.plain(own));
  // The stored thread's reason, with a nested JSON fault.
  await i18n.use('de');
  assert.ok(unreadable_notice('The file is not valid JSON (unexpected end of text at line 1, column 21).', null).startsWith(
    'Der gespeicherte Verlauf konnte nicht gelesen werden. Die Datei ist kein gültiges JSON (unerwartetes Textende in Zeile 1, Spalte 21). '));
});

test('an island of outside text becomes an isolated element, never markup', () => {
  // Just enough of a document for dom.isolated_nodes.
  const node = (fields) => Object.assign({ attrs: {}, setAttribute(n, v) { this.attrs[n] = v; } }, fields);
  globalThis.document = {
    createTextNode: (text) => node({ text }),
    createElement: (tag) => Object.defineProperty(node({ tag }), 'textContent', { set(v) { this.text = v; } }),
  };
  try {
    const dom = require('../../ui/scripts/dom.js');
    const nodes = dom.isolated_nodes('تعذّر: \u2066\u2066<b>No</b> such file\u2069\u2069 في \u2068اسم.txt\u2069 و\u2066A\u2069.');
    assert.deepEqual(nodes.map((n) => [n.tag || '#text', n.text, n.attrs]), [
      ['#text', 'تعذّر: ', {}],
      ['bdi', '<b>No</b> such file', { dir: 'ltr', lang: 'en' }],
      ['#text', ' في ', {}],
      ['bdi', 'اسم.txt', {}],
      ['#text', ' و', {}],
      ['bdi', 'A', { dir: 'ltr' }],
      ['#text', '.', {}],
    ]);
  } finally {
    delete globalThis.document;
  }
});
