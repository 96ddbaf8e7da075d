// What the page and the back end must agree on, asked of the back end itself:
// bridge_driver (the path in VESTRANE_BRIDGE_DRIVER, which CTest sets) runs
// one failing request per operation, and the page's host layer (host.js with
// replies.js) must turn each real answer into the right outcome: an error
// reply into an error with the back end's message, a failed call into a
// failure with its text, and a plain false or empty answer into a result.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// host.js calls the host it finds on the page's global object.
globalThis.self = globalThis;
const host = require('../../ui/scripts/host.js');
const { classify, error_sentence, describe, describe_reason, DESCRIPTIONS, ERROR_PREFIXES, ERROR_MESSAGES, PREFIX_KEYS, MESSAGE_KEYS } =
  require('../../ui/scripts/replies.js');
const i18n = require('../../ui/scripts/i18n.js');
const { read_json, MAX_DEPTH } = require('../../ui/scripts/json_text.js');

const DRIVER = process.env.VESTRANE_BRIDGE_DRIVER;
const SKIP = DRIVER ? false : 'VESTRANE_BRIDGE_DRIVER is not set (ctest sets it to the built bridge_driver)';

// Runs one driver session under a fresh HOME: `prepare(home)` puts files
// there, `requests(home)` forms the requests. Gives the parsed answers in order.
function run_driver(requests, prepare = () => {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vestrane-agreement-'));
  try {
    prepare(home);
    const lines_in = requests(home);
    const result = spawnSync(DRIVER, [], {
      input: lines_in.map((r) => JSON.stringify(r) + '\n').join(''),
      env: { ...process.env, HOME: home },
      encoding: 'utf8',
    });
    assert.equal(result.status, 0, 'bridge_driver: ' + (result.error || result.stderr));
    const lines = result.stdout.split('\n').filter((l) => l !== '');
    assert.equal(lines.length, lines_in.length, result.stdout);
    return lines.map((l) => JSON.parse(l));
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
}

// What the page makes of one driver answer: the host's promise resolves with
// the result or rejects with an Error of the failure, as the call surface does.
async function page_outcome(op, answer) {
  globalThis.vestrane = {
    [op]: async () => {
      if ('failed' in answer) throw new Error(answer.failed);
      return answer.ok;
    },
  };
  try {
    return await host.call(op);
  } finally {
    delete globalThis.vestrane;
  }
}

const MAP = JSON.stringify({ A: 'xk' });
const MISSING_FOLDER = '/nonexistent-vestrane-folder/';
// One failing request per operation (two where an operation has two error
// replies), run in this order in one session, and what the page must see.
// `home` files: a thread file that is not JSON, and a JSON file that is no map.
const CASES = [
  { op: 'generate_map', args: [1], page: { kind: 'failed', starts: 'generate_map takes 0 argument(s), got 1' } },
  { op: 'encode_text', args: ['hi', '{'], page: { kind: 'error', starts: 'Invalid cipher map JSON: ' } },
  { op: 'encode_text', args: [5, MAP], page: { kind: 'error', starts: 'Encoding failed: ' } },
  { op: 'decode_text', args: ['xk', 'nope'], page: { kind: 'error', starts: 'Invalid cipher map JSON: ' } },
  { op: 'decode_text', args: [5, MAP], page: { kind: 'error', starts: 'Decoding failed: ' } },
  { op: 'save_svg', args: ['{'], page: { kind: 'result', value: false } },
  { op: 'save_json', args: [MAP], dialog: MISSING_FOLDER + 'map.json', page: { kind: 'result', value: false } },
  // The failed save above is what the report tells.
  { op: 'last_save', args: [], page: { kind: 'result', state: 'failed' } },
  { op: 'persist_thread', args: ['not a thread'], page: { kind: 'result', value: false } },
  { op: 'load_thread', args: [], page: { kind: 'result', value: '[]' } },
  { op: 'last_thread_load', args: [1], page: { kind: 'failed', starts: 'last_thread_load takes 0 argument(s), got 1' } },
  { op: 'save_thread', args: ['[]'], dialog: MISSING_FOLDER + 'thread.txt', page: { kind: 'failed', starts: 'cannot store ' } },
  { op: 'load_json_file', args: [], dialog: MISSING_FOLDER + 'map.json', page: { kind: 'error', starts: 'Failed to load file: ' } },
  { op: 'load_json_file', args: [], dialog: 'HOME/list.json', page: { kind: 'error', starts: 'File does not contain a valid cipher map object.' } },
  { op: 'load_dropped_file', args: [], dialog: MISSING_FOLDER + 'map.json', page: { kind: 'error', starts: 'Failed to load file: ' } },
  { op: 'load_dropped_file', args: [], dialog: 'HOME/list.json', page: { kind: 'error', starts: 'File does not contain a valid cipher map object.' } },
  { op: 'view_settings', args: [1], page: { kind: 'failed', starts: 'view_settings takes 0 argument(s), got 1' } },
  { op: 'keep_view_settings', args: [5], page: { kind: 'failed', starts: 'view settings must be a text' } },
];

let answers = null;
function case_answers() {
  answers = answers || run_driver(
    (home) => CASES.map(({ op, args, dialog }) =>
      (dialog === undefined ? { op, args } : { op, args, dialog: dialog.replace(/^HOME\//, home + '/') })),
    (home) => {
      fs.mkdirSync(path.join(home, '.vestrane'));
      fs.writeFileSync(path.join(home, '.vestrane', 'thread.json'), 'not JSON');
      fs.writeFileSync(path.join(home, 'list.json'), '[1, 2]');
    });
  return answers;
}

test('every operation\'s real failure reaches the page as what it is', { skip: SKIP }, async () => {
  const all = case_answers();
  const covered = new Set(CASES.map((c) => c.op));
  for (const op of ['generate_map', 'encode_text', 'decode_text', 'save_svg', 'save_json', 'persist_thread',
    'load_thread', 'save_thread', 'load_json_file', 'load_dropped_file', 'last_thread_load', 'last_save',
    'view_settings', 'keep_view_settings']) {
    assert.ok(covered.has(op), op + ' has a failing request');
  }
  for (const [i, c] of CASES.entries()) {
    const answer = all[i];
    const label = c.op + ' ' + JSON.stringify(answer);
    const outcome = await page_outcome(c.op, answer);
    assert.equal(outcome.kind, c.page.kind, label);
    if (c.page.kind === 'failed') {
      assert.equal(outcome.message, answer.failed, label);
      assert.ok(outcome.message.startsWith(c.page.starts), label);
    } else if (c.page.kind === 'error') {
      // The page shows the back end's own message, unescaped.
      assert.equal(outcome.message, JSON.parse(answer.ok).error, label);
      assert.ok(outcome.message.startsWith(c.page.starts), label);
    } else if ('state' in c.page) {
      assert.equal(JSON.parse(outcome.value).state, c.page.state, label);
    } else {
      assert.equal(outcome.value, c.page.value, label);
    }
  }
});

test('an error reply counts as one only for the operations that give it', { skip: SKIP }, () => {
  const all = case_answers();
  // The error texts, each with the operations that answered it.
  const givers = new Map();
  for (const [i, c] of CASES.entries()) {
    if (c.page.kind !== 'error') continue;
    const texts = givers.get(c.page.starts) || new Set();
    texts.add(c.op);
    givers.set(c.page.starts, texts);
    assert.equal(typeof all[i].ok, 'string');
  }
  for (const [i, c] of CASES.entries()) {
    if (c.page.kind !== 'error') continue;
    // The window's own file operations are not the driver's; replies.test.js has them.
    for (const op of Object.keys(ERROR_PREFIXES).filter((name) => CASES.some((k) => k.op === name))) {
      const kind = givers.get(c.page.starts).has(op) ? 'error' : 'result';
      assert.equal(classify(op, all[i].ok).kind, kind, op + ' ' + all[i].ok);
    }
  }
});

test('every error prefix is a sentence of every catalogue, with the back end\'s description after it', { skip: SKIP }, async (t) => {
  t.after(() => i18n.use('en'));
  const flat = (table) => [...new Set(Object.values(table).flat())].sort();
  assert.deepEqual(flat(ERROR_PREFIXES), Object.keys(PREFIX_KEYS).sort());
  assert.deepEqual(flat(ERROR_MESSAGES), Object.keys(MESSAGE_KEYS).sort());
  // The real error replies, and for a prefix that no request here can
  // provoke, the prefix with a made-up description.
  const all = case_answers();
  const messages = CASES.flatMap((c, i) => (c.page.kind === 'error' ? [JSON.parse(all[i].ok).error] : []));
  for (const prefix of Object.keys(PREFIX_KEYS)) {
    if (!messages.some((m) => m.startsWith(prefix))) messages.push(prefix + 'a description');
  }
  for (const tag of [...i18n.LANGUAGES, ...i18n.DRAFTS]) {
    assert.equal(await i18n.use(tag), tag);
    const catalogue = i18n.catalogue(tag).messages;
    for (const message of messages) {
      const prefix = Object.keys(PREFIX_KEYS).find((p) => message.startsWith(p));
      const key = prefix ? PREFIX_KEYS[prefix] : MESSAGE_KEYS[message];
      assert.ok(key && key in catalogue, tag + ' has a sentence for ' + message);
      const shown = error_sentence(message);
      if (prefix) assert.ok(shown.includes(describe(message.slice(prefix.length))), tag + ': ' + shown);
      if (tag === 'en') assert.equal(i18n.plain(shown), message);
      else assert.notEqual(i18n.plain(shown), message, tag + ' translates ' + message);
    }
  }
});

test('the page reads JSON nested as deep as the back end does, and no deeper', { skip: SKIP }, () => {
  const nest = (n, inner) => '['.repeat(n) + inner + ']'.repeat(n);
  const deepest = nest(MAX_DEPTH, '1');
  const too_deep = nest(MAX_DEPTH + 1, '');
  const [at_limit, over] = run_driver(() => [
    { op: 'encode_text', args: ['hi', deepest] },
    { op: 'encode_text', args: ['hi', too_deep] },
  ]);
  // The back end reads the deepest text as JSON (and encodes with it), and
  // refuses one level more; the page does the same.
  assert.equal(classify('encode_text', at_limit.ok).kind, 'result', JSON.stringify(at_limit));
  assert.match(JSON.parse(over.ok).error, /^Invalid cipher map JSON: nesting deeper than/);
  assert.equal(read_json(deepest).kind, 'array');
  assert.throws(() => read_json(too_deep), /nesting deeper than/);
  assert.equal(read_json('{"a":' + nest(MAX_DEPTH - 2, '{}') + '}').kind, 'object');
  assert.throws(() => read_json(nest(MAX_DEPTH, '{}')), /nesting deeper than/);
});

// One fault per description the page recognises: the request (with `dialog`
// as above) and the files it needs, and the catalogue key the page must
// find for what bridge_driver answers. A thread's reason comes from
// last_thread_load after load_thread, with `thread` as the stored file.
const MIB = 1 << 20;
const FAULTS = [
  ['fault.json_end', { op: 'encode_text', args: ['hi', '{'] }],
  ['fault.json_character', { op: 'encode_text', args: ['hi', '{x'] }],
  ['fault.json_character', { op: 'encode_text', args: ['hi', '{é'] }],
  ['fault.json_character', { op: 'load_json_file', args: [], dialog: 'HOME/bom.json' }],
  ['fault.json_number', { op: 'encode_text', args: ['hi', '[-]'] }],
  ['fault.json_control', { op: 'encode_text', args: ['hi', '["\u0001"]'] }],
  ['fault.json_escape', { op: 'encode_text', args: ['hi', '["\\x"]'] }],
  ['fault.json_unicode_escape', { op: 'decode_text', args: ['xk', '["\\u12zz"]'] }],
  ['fault.json_surrogate', { op: 'encode_text', args: ['hi', '["\\udc00"]'] }],
  ['fault.json_depth', { op: 'encode_text', args: ['hi', '['.repeat(MAX_DEPTH + 1)] }],
  ['fault.message_not_text', { op: 'encode_text', args: [5, MAP] }],
  ['fault.encoded_not_text', { op: 'decode_text', args: [5, MAP] }],
  ['fault.map_not_object', { op: 'decode_text', args: ['xk', '[1]'] }],
  ['fault.code_not_text', { op: 'encode_text', args: ['A', '{"A": 5}'] }],
  ['fault.code_array', { op: 'decode_text', args: ['xk', '{"A": [1]}'] }],
  ['fault.code_object', { op: 'decode_text', args: ['xk', '{"A ”»": {}}'] }],
  ['fault.map_too_large', { op: 'load_json_file', args: [], dialog: 'HOME/huge.json' }],
  ['fault.not_regular', { op: 'load_json_file', args: [], dialog: '/dev/null' }],
  ['fault.os_missing', { op: 'load_json_file', args: [], dialog: MISSING_FOLDER + 'map.json' }],
  ['fault.os_denied', { op: 'load_dropped_file', args: [], dialog: 'HOME/locked.json', unless_root: true }],
  ['fault.os_directory', { op: 'load_json_file', args: [], dialog: 'HOME/' }],
  ['fault.os_not_directory', { op: 'load_json_file', args: [], dialog: 'HOME/list.json/map.json' }],
  ['fault.os_loop', { op: 'load_json_file', args: [], dialog: 'HOME/loop.json' }],
  ['fault.os_name_too_long', { op: 'load_json_file', args: [], dialog: 'HOME/' + 'a'.repeat(300) + '.json' }],
  ['fault.not_utf8', { thread: Buffer.from([0x5b, 0xff, 0x5d]) }],
  ['fault.thread_empty', { thread: '' }],
  ['fault.thread_bom', { thread: '\ufeff[]' }],
  ['fault.thread_not_list', { thread: '{}' }],
  ['fault.thread_not_json', { thread: '[{"a": 1}', nested: 'fault.json_end' }],
  ['fault.thread_unreadable', { thread: 'a folder', nested: 'fault.os_directory' }],
  // Why a save failed, from last_save after it; the system's message with a small first letter.
  ['fault.no_save_dialog', { save: { op: 'save_json', args: [MAP], dialog: { fail: 'no window' } } }],
  ['fault.map_unreadable', { save: { op: 'save_svg', args: ['{'] } }],
  ['fault.not_a_card', { save: { op: 'save_svg', args: ['{"A": 7}'] } }],
  ['fault.os_missing', { save: { op: 'save_json', args: [MAP], dialog: MISSING_FOLDER + 'map.json' } }],
];
// Descriptions of the window's own file conversion, which bridge_driver
// does not run: their words are compared with the back end's source.
const CONVERSION_ONLY = ['fault.text_too_large', 'fault.text_bom', 'fault.open_dialog', 'fault.save_dialog'];

function prepare_fault_files(home) {
  fs.writeFileSync(path.join(home, 'bom.json'), '\ufeff{"A": "xk"}');
  fs.writeFileSync(path.join(home, 'huge.json'), ' '.repeat(MIB + 1));
  fs.writeFileSync(path.join(home, 'list.json'), '[1, 2]');
  fs.writeFileSync(path.join(home, 'locked.json'), MAP);
  fs.chmodSync(path.join(home, 'locked.json'), 0);
  fs.symlinkSync('loop.json', path.join(home, 'loop.json'));
}

// The back end's description for each fault, in FAULTS' order.
function fault_descriptions() {
  const requests = FAULTS.filter(([, f]) => f.op);
  const answers = run_driver(
    (home) => requests.map(([, { op, args, dialog }]) =>
      (dialog === undefined ? { op, args } : { op, args, dialog: dialog.replace(/^HOME\//, home + '/') })),
    prepare_fault_files);
  const root = process.getuid && process.getuid() === 0;
  return FAULTS.map(([, f]) => {
    // Reading a file the user may not read is refused to everyone but root.
    if (f.unless_root && root) return null;
    if (f.op) {
      const answer = answers[requests.findIndex(([, g]) => g === f)];
      const message = classify(f.op, answer.ok);
      assert.equal(message.kind, 'error', JSON.stringify(answer));
      const prefix = Object.keys(PREFIX_KEYS).find((p) => message.message.startsWith(p));
      return message.message.slice(prefix.length);
    }
    if (f.save) {
      const [, saved] = run_driver(() => [f.save, { op: 'last_save', args: [] }]);
      return JSON.parse(saved.ok).reason;
    }
    const [, found] = run_driver(() => [{ op: 'load_thread', args: [] }, { op: 'last_thread_load', args: [] }],
      (home) => {
        const file = path.join(home, '.vestrane', 'thread.json');
        fs.mkdirSync(path.dirname(file));
        if (f.thread === 'a folder') fs.mkdirSync(file);
        else fs.writeFileSync(file, f.thread);
      });
    return JSON.parse(found.ok).reason;
  });
}

test('every description the page recognises is what bridge_driver answers for its fault', { skip: SKIP }, async (t) => {
  t.after(() => i18n.use('en'));
  const descriptions = fault_descriptions();
  const key_of = (d) => (DESCRIPTIONS.find(({ pattern }) => pattern.test(d)) || {}).key;
  for (const [i, [key, fault]] of FAULTS.entries()) {
    const d = descriptions[i];
    if (d === null) continue;
    const say = fault.save ? describe_reason : describe;
    const capital = d.charAt(0).toUpperCase() + d.slice(1);
    assert.equal(key_of(d) || (fault.save && key_of(capital)), key, JSON.stringify(d));
    if (fault.nested) assert.equal(key_of(DESCRIPTIONS.find((x) => x.key === key).pattern.exec(d).groups.fault), fault.nested, d);
    // English shows the back end's words as they are; every other language its own.
    await i18n.use('en');
    assert.equal(i18n.plain(say(d)), d);
    for (const tag of i18n.LANGUAGES.filter((l) => l !== 'en')) {
      await i18n.use(tag);
      const shown = say(d);
      assert.ok(!shown.includes('\u2066\u2066'), tag + ' says ' + d + ' in its own words: ' + shown);
    }
  }
  const source = fs.readFileSync(path.join(__dirname, '..', '..', 'app', 'bridge', 'text_files.cpp'), 'utf8');
  const english = i18n.catalogue('en').messages;
  for (const key of CONVERSION_ONLY) assert.ok(source.includes('"' + english[key] + '"'), key);
  // Every pattern has its fault here.
  assert.deepEqual(DESCRIPTIONS.map((d) => d.key).sort(),
    [...new Set([...FAULTS.map(([key]) => key), ...CONVERSION_ONLY])].sort());
});
