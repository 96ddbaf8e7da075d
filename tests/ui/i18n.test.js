// The catalogues and the machinery that reads them: every catalogue has
// every English key with the same placeholders and the plural forms its
// language needs; lookups fall back to English; the pseudo-locale keeps
// placeholders and grows the text; tags are matched to catalogues.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');

const i18n = require('../../ui/scripts/i18n.js');

const LOCALES = path.join(__dirname, '..', '..', 'ui', 'locales');
const ALL = [...i18n.LANGUAGES, ...i18n.DRAFTS];
const english = i18n.catalogue('en');

function placeholders(value) {
  const texts = typeof value === 'string' ? [value] : Object.values(value);
  return [...new Set(texts.flatMap((text) => [...text.matchAll(i18n.PLACEHOLDER)].map((m) => m[1])))].sort();
}

// The guide's tags in a text, in order ("<b>", "</b>", ...).
function tags(value) {
  const texts = typeof value === 'string' ? [value] : Object.values(value);
  return [...new Set(texts.map((text) => (text.match(/<[^>]*>/g) || []).join('')))].sort().join('|');
}

test('every catalogue file is offered or a draft, and names its language, direction and status', () => {
  const files = fs.readdirSync(LOCALES).filter((f) => f.endsWith('.js')).map((f) => f.slice(0, -3));
  assert.deepEqual(files.sort(), [...ALL].sort());
  assert.equal(i18n.LANGUAGES[0], 'en');
  for (const tag of ALL) {
    const c = i18n.catalogue(tag);
    assert.equal(c.language, tag);
    assert.ok(c.name && c.status, tag + ' has a name and a status');
    assert.ok(['ltr', 'rtl'].includes(c.dir), tag + ' has a direction');
    assert.match(fs.readFileSync(path.join(LOCALES, tag + '.js'), 'utf8'), /^\/\/ .+\n(\/\/.*\n)*\/\/ Status: /,
      tag + ' starts with a header naming its language and status');
  }
  assert.equal(i18n.catalogue('ar').dir, 'rtl');
});

test('every catalogue has the English keys, with the same placeholders and no keys of its own', () => {
  for (const tag of ALL) {
    const messages = i18n.catalogue(tag).messages;
    // An offered catalogue has every key; a draft may still lack some,
    // which show in English meanwhile.
    if (i18n.LANGUAGES.includes(tag)) assert.deepEqual(Object.keys(messages).sort(), Object.keys(english.messages).sort(), tag);
    assert.deepEqual(Object.keys(messages).filter((key) => !(key in english.messages)), [], tag + ' has no keys of its own');
    for (const [key, value] of Object.entries(english.messages)) {
      if (!(key in messages)) continue;
      assert.deepEqual(placeholders(messages[key]), placeholders(value), tag + ' ' + key);
      assert.deepEqual(tags(messages[key]), tags(value), tag + ' ' + key + ' has the same tags');
      assert.equal(typeof messages[key], typeof value, tag + ' ' + key + ' is plural as in English');
      const forms = typeof messages[key] === 'string' ? [messages[key]] : Object.values(messages[key]);
      for (const form of forms) {
        assert.ok(typeof form === 'string' && form.trim(), tag + ' ' + key + ' is not empty');
        assert.doesNotMatch(form, /\{(?![a-z_]+\})/, tag + ' ' + key + ' has no broken placeholder');
      }
    }
  }
});

test('plural messages have exactly the forms of their language', () => {
  for (const tag of ALL) {
    const categories = new Intl.PluralRules(tag).resolvedOptions().pluralCategories.sort();
    for (const [key, value] of Object.entries(i18n.catalogue(tag).messages)) {
      if (typeof value === 'string') continue;
      assert.deepEqual(Object.keys(value).sort(), categories, tag + ' ' + key);
    }
  }
});

test('a count picks its language’s plural form, and numbers are written the language’s way', async (t) => {
  t.after(() => i18n.use('en'));
  const cases = [
    ['en', 1, '1 character'], ['en', 1048576, '1,048,576 characters'],
    ['de', 1, '1 Zeichen'], ['de', 1048576, '1.048.576 Zeichen'],
    ['fr', 1, '1 caractère'], ['fr', 2, '2 caractères'], ['fr', 1000000, '1\u202f000\u202f000 de caractères'],
    ['ar', 0, 'لا أحرف'], ['ar', 1, 'حرف واحد'], ['ar', 2, 'حرفان'],
  ];
  for (const [tag, count, text] of cases) {
    assert.equal(await i18n.use(tag), tag);
    assert.equal(i18n.t('wording.characters', { count }), text, tag + ' ' + count);
  }
  await i18n.use('ar');
  const forms = [3, 11, 100].map((count) => i18n.t('wording.characters', { count }));
  assert.equal(new Set(forms).size, 3, 'few, many and other differ in Arabic: ' + forms.join(' | '));
  // Arabic counts, percentages and dates use the digits 0–9 of the codes and
  // the map's keys, whatever an engine's default for "ar" is.
  assert.equal(i18n.t('wording.characters', { count: 1234 }), '1,234 حرفًا');
  assert.match(i18n.percent(1.25), /^125\D*%\D*$/);
  assert.match(require('../../ui/scripts/key_sheet.js').date_text(new Date(2026, 11, 16)), /^16 \S+ 2026$/);
});

test('in right-to-left texts a Latin name that begins or ends with a sign is an isolated island', () => {
  // Else the sign takes the sentence's direction: "C++" shows as "++C",
  // ".json" as "json.". Marked-up code and keys are islands of their own.
  for (const tag of ALL.filter((tag) => i18n.catalogue(tag).dir === 'rtl')) {
    for (const [key, value] of Object.entries(i18n.catalogue(tag).messages)) {
      for (const text of typeof value === 'string' ? [value] : Object.values(value)) {
        const bare = text.replace(/\u2066[^\u2069]*\u2069|<(code|kbd)>[^<]*<\/\1>|\{[a-z_]+\}/g, '');
        assert.doesNotMatch(bare, /[A-Za-z][+#*]|[.][A-Za-z]{2,4}\b/, tag + ' ' + key);
      }
    }
  }
});

test('a key missing from a catalogue, or a language without one, falls back to English', async (t) => {
  t.after(() => i18n.use('en'));
  globalThis.VestraneCatalogues = { xx: { language: 'xx', name: 'X', dir: 'ltr', status: 'test',
    messages: { 'closing.cancel': 'Nope' } } };
  assert.equal(await i18n.use('xx'), 'xx');
  assert.equal(i18n.t('closing.cancel'), 'Nope');
  assert.equal(i18n.t('closing.stays_open'), 'The window stays open.');
  assert.equal(i18n.t('wording.characters', { count: 2 }), '2 characters');
  assert.equal(i18n.t('no.such.key'), 'no.such.key');
  delete globalThis.VestraneCatalogues;
  assert.equal(await i18n.use('zz'), 'en');
  assert.equal(i18n.t('closing.cancel'), 'Cancel');
});

test('the chosen language wins over the system’s, each matched by its language, else English', () => {
  const offered = ['en', 'de', 'pt'];
  const cases = [
    [null, 'de-DE', 'de'], [null, 'de-AT', 'de'], [null, 'pt-BR', 'pt'], [null, 'DE-de', 'de'],
    ['pt', 'de-DE', 'pt'], ['', 'de-DE', 'de'], ['xx-YY', 'de', 'de'], ['not a tag!', 'de', 'de'],
    [null, 'sr-Latn-RS', 'en'], [null, '', 'en'], [null, null, 'en'], [null, 'C', 'en'],
    ['en-XA', 'de', 'en-XA'],
  ];
  for (const [chosen, system, language] of cases) {
    assert.equal(i18n.choose(chosen, system, offered), language, chosen + ' / ' + system);
  }
  // Drafts are not offered: a German system gets English until German is complete.
  assert.equal(i18n.choose(null, 'de-DE'), i18n.LANGUAGES.includes('de') ? 'de' : 'en');
});

test('the pseudo-locale accents every letter, keeps placeholders and is about 40 % longer', async (t) => {
  t.after(() => i18n.use('en'));
  for (const text of Object.values(english.messages).flatMap((v) => (typeof v === 'string' ? [v] : Object.values(v)))) {
    const p = i18n.pseudo(text);
    assert.deepEqual(placeholders(p), placeholders(text), text);
    assert.deepEqual(tags(p), tags(text), text);
    const words = (s) => s.replace(i18n.PLACEHOLDER, '').replace(/<\/?(b|kbd|code)>/g, '');
    if (!/[A-Za-z]/.test(words(text))) continue;
    assert.ok(p.length >= text.length * 1.4, p);
    assert.doesNotMatch(words(p), /[A-Za-z]/, p);
  }
  assert.equal(await i18n.use(i18n.PSEUDO), i18n.PSEUDO);
  const said = i18n.t('save.map.saved', { name: 'map.json' });
  assert.match(said, /^⟦Šáṽéď áš map\.json\.·+⟧$/);
});

test('keys are named in each language\'s words, in the shortcut list and in sentences, and the system\'s name wins', async (t) => {
  t.after(() => { i18n.use_system_keys({}); return i18n.use('en'); });
  const cases = [
    ['en', ['Ctrl', 'Shift', 'Enter', 'Esc'], 'press Ctrl+C.', '(<kbd>Esc</kbd> clears it)'],
    ['de', ['Strg', 'Umschalt', 'Eingabe', 'Esc'], 'drücken Sie Strg+C.', '(<kbd>Esc</kbd> leert'],
    ['fr', ['Ctrl', 'Maj', 'Entrée', 'Échap'], 'appuyez sur Ctrl+C.', '(<kbd>Échap</kbd> efface'],
    ['es', ['Ctrl', 'Mayús', 'Intro', 'Esc'], 'pulse Ctrl+C.', '(<kbd>Esc</kbd> borra'],
    ['pt', ['Ctrl', 'Shift', 'Enter', 'Esc'], 'pressione Ctrl+C.', '(<kbd>Esc</kbd> limpa'],
    ['ar', ['Ctrl', 'Shift', 'Enter', 'Esc'], 'واضغط Ctrl+C.', '(<kbd>Esc</kbd> يمسحه)'],
  ];
  for (const [tag, names, copy_failed, search] of cases) {
    await i18n.use(tag);
    assert.deepEqual(['key.ctrl', 'key.shift', 'key.enter', 'key.esc'].map((key) => i18n.t(key)), names, tag);
    assert.ok(i18n.t('message.copy_failed').endsWith(copy_failed), tag + ': ' + i18n.t('message.copy_failed'));
    assert.ok(i18n.t('keys.search').includes(search), tag + ': ' + i18n.t('keys.search'));
  }
  // The English sentences read as they always have.
  await i18n.use('en');
  assert.equal(i18n.t('help.keys_text'), '<kbd>Tab</kbd> reaches every control and <kbd>Esc</kbd> closes a dialog. The shortcuts:');
  assert.equal(i18n.t('message.copy_failed'), 'The output could not be copied. Select it and press Ctrl+C.');
  // On macOS the system's ⌘ stands for Ctrl whatever the language.
  i18n.use_system_keys({ 'key.ctrl': '⌘' });
  await i18n.use('de');
  assert.equal(i18n.t('key.ctrl'), '⌘');
  assert.ok(i18n.t('message.copy_failed').endsWith('drücken Sie ⌘+C.'));
  // No text of a catalogue writes a key's name itself: each names it by its placeholder.
  const KEY_NAMES = /<kbd>(Ctrl|Strg|Shift|Umschalt|Maj|Mayús|Enter|Eingabe|Entrée|Intro|Esc|Échap|Tab)<\/kbd>|\b(Ctrl|Strg)\+/;
  for (const tag of [...i18n.LANGUAGES, ...i18n.DRAFTS]) {
    for (const [key, value] of Object.entries(i18n.catalogue(tag).messages)) {
      if (key.startsWith('key.')) continue;
      for (const text of typeof value === 'string' ? [value] : Object.values(value)) {
        assert.doesNotMatch(text, KEY_NAMES, tag + ' ' + key);
      }
    }
  }
});

// Scripts that may hold English of their own: the loader runs before any
// catalogue and tells a page that could not start; dom names a part the
// markup lacks (a fault of the page's own making); json_text describes a
// fault in JSON text the way the back end's own descriptions do, after a
// sentence of the catalogue.
const OWN_ENGLISH = ['module', 'dom', 'json_text'];
const SCRIPTS = fs.readdirSync(path.join(__dirname, '..', '..', 'ui', 'scripts'))
  .filter((f) => f.endsWith('.js')).map((f) => f.slice(0, -3)).filter((name) => !OWN_ENGLISH.includes(name));

test('the page\'s scripts hold no sentence of their own', () => {
  const { ERROR_PREFIXES, ERROR_MESSAGES, DESCRIPTIONS } = require('../../ui/scripts/replies.js');
  // The back end's replies are protocol, and the pseudo-locale's status is never shown.
  const allowed = new Set(['use strict', 'generated from English',
    ...Object.values(ERROR_PREFIXES).flat(), ...Object.values(ERROR_MESSAGES).flat()]);
  // The back end's descriptions are recognised by patterns made of its words.
  const in_a_pattern = (literal) =>
    DESCRIPTIONS.some(({ pattern }) => pattern.source.includes(JSON.parse('"' + literal + '"')));
  for (const name of SCRIPTS) {
    const code = fs.readFileSync(path.join(__dirname, '..', '..', 'ui', 'scripts', name + '.js'), 'utf8')
      .split('\n').filter((line) => !/^\s*\/\//.test(line)).map((line) => line.replace(/\s\/\/.*$/, '')).join('\n');
    // Class names are no sentences.
    const literals = [...code.matchAll(/'((?:[^'\\\n]|\\.)*)'|`([^`]*)`/g)]
      .filter((m) => !/class: [^,}]*$/.test(code.slice(m.index - 40, m.index))).map((m) => m[1] || m[2] || '');
    const sentences = literals.filter((text) => /[A-Za-z]{2,} [A-Za-z]{2,}/.test(text) && !allowed.has(text) &&
      !(name === 'replies' && in_a_pattern(text)));
    assert.deepEqual(sentences, [], name);
    // Numbers and dates are written in the chosen language, through the catalogue's formatting.
    if (name !== 'i18n') assert.doesNotMatch(code, /\.toLocale(String|DateString|TimeString)\(/, name);
  }
});

test('the page\'s static text is the English catalogue\'s, key by key', () => {
  const html = fs.readFileSync(path.join(__dirname, '..', '..', 'ui', 'index.html'), 'utf8');
  const unescape = (text) => text.replace(/&amp;/g, '&');
  // A key's name in a text ({key_esc}) stands in the markup as English names it.
  const named = (text) => text.replace(/\{key_([a-z]+)\}/g, (whole, name) => english.messages['key.' + name]);
  let seen = 0;
  for (const m of html.matchAll(/<(\w+)\b[^>]*?\sdata-i18n(-rich)?="([^"]+)"[^>]*>([\s\S]*?)<\/\1>/g)) {
    const [, , rich, key, inner] = m;
    if (!rich) assert.doesNotMatch(inner, /</, key + ' holds text only');
    assert.equal(unescape(inner), named(english.messages[key]), key);
    seen++;
  }
  for (const m of html.matchAll(/<\w+\b[^>]*?data-i18n-attr="([^"]+)"[^>]*>/g)) {
    for (const pair of m[1].split(';')) {
      const [name, key] = pair.split(':').map((x) => x.trim());
      const value = m[0].match(new RegExp('\\s' + name + '="([^"]*)"'));
      assert.ok(value, key + ': the element has its English ' + name);
      assert.equal(unescape(value[1]), english.messages[key], key);
      seen++;
    }
  }
  assert.ok(seen > 100, seen + ' texts');
});

test('the guide names in bold only controls that the same catalogue labels so', () => {
  for (const tag of i18n.LANGUAGES) {
    const messages = i18n.catalogue(tag).messages;
    const labels = new Set(Object.values(messages).filter((v) => typeof v === 'string').map((v) => v.toLowerCase()));
    const named = Object.entries(messages).filter(([key]) => key.startsWith('help.'))
      .flatMap(([, text]) => [...text.matchAll(/<b>([^<]*)<\/b>/g)].map((m) => m[1]));
    assert.ok(named.length >= 10, tag);
    assert.deepEqual(named.filter((name) => !labels.has(name.toLowerCase())), [], tag);
  }
});

test('no line of a page script or catalogue is long enough to pass for minified code', () => {
  // Debian's package checks take a script with a line of over 512 characters
  // for minified code without its source; long sentences are split instead.
  for (const dir of ['scripts', 'locales']) {
    const folder = path.join(__dirname, '..', '..', 'ui', dir);
    for (const name of fs.readdirSync(folder).filter((n) => n.endsWith('.js'))) {
      fs.readFileSync(path.join(folder, name), 'utf8').split('\n').forEach((line, i) => {
        assert.ok(line.length <= 400, `${dir}/${name}:${i + 1} has ${line.length} characters`);
      });
    }
  }
});

test('the file dialogs\' words are the program\'s English ones, and each language translates them all', async (t) => {
  globalThis.self = globalThis.self || globalThis;
  const host = require('../../ui/scripts/host.js');
  t.after(() => i18n.use('en'));
  const bridge = path.join(__dirname, '..', '..', 'app', 'bridge');
  const source = fs.readdirSync(bridge).filter((f) => f.endsWith('.cpp') || f.endsWith('.h'))
    .map((f) => fs.readFileSync(path.join(bridge, f), 'utf8')).join('\n');
  const english = host.dialog_texts();
  assert.equal(Object.keys(english).length, host.DIALOG_KEYS.length);
  for (const [words, shown] of Object.entries(english)) {
    assert.ok(source.includes('"' + words), words);
    assert.equal(shown, words);
  }
  for (const language of i18n.LANGUAGES.filter((tag) => tag !== 'en')) {
    assert.equal(await i18n.use(language), language);
    const texts = host.dialog_texts();
    assert.deepEqual(Object.keys(texts), Object.keys(english), language);
    for (const [words, shown] of Object.entries(texts)) assert.notEqual(shown, words, language + ': ' + words);
  }
  await i18n.use('de');
  assert.equal(host.dialog_texts()['Load map file'], 'Kartendatei laden');
  assert.equal(host.dialog_texts()['Text Files'], 'Textdateien');
});
