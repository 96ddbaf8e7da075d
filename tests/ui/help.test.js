// The Help guide and About, as the page's markup holds them: the guide
// covers its topics, names only controls the page has, and every shortcut
// it lists (the status bar's list, which the guide shows) does what its
// line says when pressed; About carries the licence's own text.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const UI = path.join(__dirname, '..', '..', 'ui');
const html = fs.readFileSync(path.join(UI, 'index.html'), 'utf8');
const scripts = fs.readdirSync(path.join(UI, 'scripts'))
  .map((f) => fs.readFileSync(path.join(UI, 'scripts', f), 'utf8')).join('\n');

const plain = (markup) => markup.replace(/<[^>]+>/g, '').replace(/&amp;/g, '&').replace(/\s+/g, ' ').trim();
function dialog(id) {
  const m = html.match(new RegExp('<dialog[^>]*id="' + id + '"[^>]*>([\\s\\S]*?)</dialog>'));
  assert.ok(m, 'the page has the dialog #' + id);
  return m[1];
}

test('the guide covers making, sharing, encoding, decoding, the thread, the keys and the cipher\'s limits', () => {
  const guide = dialog('help');
  const headings = [...guide.matchAll(/<h3[^>]*>([\s\S]*?)<\/h3>/g)].map((m) => plain(m[1]));
  assert.deepEqual(headings, ['Make a map', 'Share it', 'Encode', 'Decode', 'The thread', 'Keys',
    'What the cipher protects, and what it does not']);
  const text = plain(guide);
  for (const fact of ['fingerprint', 'casual reader', 'determined analyst', 'frequency analysis',
    'The map is the only key', 'plain text', 'no network']) {
    assert.ok(text.includes(fact), 'the guide says “' + fact + '”');
  }
  // The guide's key list is filled from the status bar's when it opens.
  assert.match(guide, /<dl[^>]*id="help-keys-list"[^>]*><\/dl>/);
});

test('every control the guide names in bold is one the page shows by that name', () => {
  const labels = new Set();
  for (const m of html.matchAll(/<(button|span|summary)[^>]*>([^<]+)<\/\1>/g)) labels.add(plain(m[2]).toLowerCase());
  for (const m of scripts.matchAll(/'([A-Z][^'\n]{1,30})'/g)) labels.add(m[1].toLowerCase());
  const named = [...dialog('help').matchAll(/<b>([\s\S]*?)<\/b>/g)].map((m) => plain(m[1]));
  assert.ok(named.length >= 10, named.join(', '));
  assert.deepEqual(named.filter((n) => !labels.has(n.toLowerCase())), []);
});

test('About carries the licence as LICENSE has it', () => {
  const licence = fs.readFileSync(path.join(__dirname, '..', '..', 'LICENSE'), 'utf8');
  const body = licence.slice(licence.indexOf('Copyright')).replace(/\s+/g, ' ').trim();
  const about = dialog('about').match(/<div class="licence-text"[^>]*>([\s\S]*?)<\/div>/);
  assert.ok(about, 'About has the licence text');
  assert.equal(plain(about[1]), body);
});

// ------------------------------------------------------------ the keys

// What each line of the shortcut list should do when its keys are pressed:
// the calls the page's key handler makes, per key. Keys that other parts
// handle (the output panel, the browser's Tab, the window's Ctrl+Q) call
// nothing here.
const EXPECTED = {
  'Encode': () => [['run', 'encode']],
  'Decode': () => [['run', 'decode']],
  'Copy the output': () => [['copy']],
  'New map': () => [['new_map']],
  'Load map file': () => [['load_map']],
  'Save map file': () => [['save_map']],
  'Save card': () => [['save_card']],
  'Print the key': () => [['print_key']],
  'Close the window': (key) => (key === 'q' ? [] : [['close']]),
  'In the output: step through codes': () => [],
  'Outside the message: undo a thread Delete or Clear': () => [['undo']],
  'Zoom in, out, back': () => [['zoom']],
  'Move between controls': () => [],
  'Help': () => [['help']],
  'Search the thread (Esc clears it)': () => [['find']],
};
const KEY_NAMES = { '−': '-' };
const MODIFIERS = { Ctrl: 'ctrlKey', Shift: 'shiftKey', Alt: 'altKey' };

// [{what, combos: [{mods: {ctrlKey...}, key}]}] from the status bar's list.
function shortcut_lines() {
  const list = html.match(/<dl class="shortcut-list" id="shortcut-list">([\s\S]*?)<\/dl>/);
  assert.ok(list, 'the page lists its shortcuts');
  return [...list[1].matchAll(/<dt>([\s\S]*?)<\/dt><dd[^>]*>([\s\S]*?)<\/dd>/g)].map((m) => {
    const combos = [];
    for (const alternative of plain_or(m[1]).split(' or ')) {
      const keys = [...alternative.matchAll(/<kbd[^>]*>([^<]*)<\/kbd>/g)].map((k) => k[1]);
      const mods = {};
      for (const k of keys) if (MODIFIERS[k]) mods[MODIFIERS[k]] = true;
      for (const k of keys) {
        if (MODIFIERS[k]) continue;
        const name = KEY_NAMES[k] || k;
        const letter = name.length === 1 ? (mods.shiftKey ? name.toUpperCase() : name.toLowerCase()) : name;
        combos.push({ mods, key: letter });
      }
    }
    return { what: plain(m[2]), combos };
  });
}

// The list's "or" between two shortcuts stands in a span of its own.
function plain_or(dt) {
  return dt.replace(/<span[^>]*>or<\/span>/g, 'or');
}

function key_handler(asking) {
  let handler = null;
  global.navigator = { platform: 'Linux x86_64' };
  global.document = {
    addEventListener: (type, fn) => { if (type === 'keydown') handler = fn; },
    querySelectorAll: () => [],
  };
  const calls = [];
  const port = (name) => (...args) => {
    calls.push(name === 'zoom' ? [name] : [name, ...args]);
    return name === 'zoom' ? Promise.resolve(true) : true;
  };
  const names = ['run', 'copy', 'undo', 'new_map', 'load_map', 'save_map', 'save_card', 'close', 'zoom', 'help',
    'find', 'print_key'];
  const ports = Object.fromEntries(names.map((n) => [n, port(n)]));
  Object.assign(ports, { asking: () => asking, say() {}, alarm() {} });
  delete require.cache[require.resolve(path.join(UI, 'scripts', 'keys.js'))];
  require(path.join(UI, 'scripts', 'keys.js')).create(ports);
  const press = (key, mods) => {
    calls.length = 0;
    handler(Object.assign({ key, ctrlKey: false, metaKey: false, shiftKey: false, altKey: false,
      target: { closest: () => null }, preventDefault() {} }, mods));
    return calls.slice();
  };
  return press;
}

test('every shortcut the list (and so the guide) names does what its line says', () => {
  const press = key_handler(false);
  const lines = shortcut_lines();
  assert.ok(lines.length >= 12);
  for (const { what, combos } of lines) {
    assert.ok(EXPECTED[what], 'this test does not know what “' + what + '” should do: add it to EXPECTED');
    assert.ok(combos.length > 0, what + ' names its keys');
    for (const { key, mods } of combos) {
      assert.deepEqual(press(key, mods), EXPECTED[what](key.toLowerCase()), what + ': ' + JSON.stringify([mods, key]));
    }
  }
});

test('F1 opens Help only as F1 alone, and not while a question is open', () => {
  const press = key_handler(false);
  assert.deepEqual(press('F1', {}), [['help']]);
  for (const mods of [{ ctrlKey: true }, { shiftKey: true }, { altKey: true }]) assert.deepEqual(press('F1', mods), []);
  assert.deepEqual(key_handler(true)('F1', {}), []);
});

test('while a question or dialog is open only the zoom keys act', () => {
  const press = key_handler(true);
  for (const key of ['+', '=', '-', '0']) assert.deepEqual(press(key, { ctrlKey: true }), [['zoom']], key);
  for (const key of ['n', 'o', 's', 'p', 'f', 'Enter']) assert.deepEqual(press(key, { ctrlKey: true }), [], key);
});
