// The message panel's rules: the output actions never use a stale result,
// live output, and the offer to switch direction.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { map_entries } = require('../../ui/scripts/json_text.js');
const { MessageModel, text_kind, lower_codes, LIVE_LIMIT } = require('../../ui/scripts/message_model.js');

const MAP_TEXT = '{' + 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'.split('')
  .map((c, i) => JSON.stringify(c) + ': ' + JSON.stringify('q' + i.toString(36) + 'x')).join(', ') + '}';
const MAP = { id: {}, text: MAP_TEXT, entries: map_entries(MAP_TEXT) };

// A model whose conversions answer "<action>:<text>" when released.
function fake() {
  const calls = [];
  const model = new MessageModel((action, text) => new Promise((resolve) => {
    calls.push({ action, text, release: () => resolve({ kind: 'result', value: action + ':' + text }) });
  }));
  model.map = MAP;
  return { model, calls };
}

// Releases every waiting conversion until `promise` settles.
async function settle(calls, promise) {
  let done = false;
  promise.then(() => { done = true; }, () => { done = true; });
  while (!done) {
    for (const c of calls.splice(0)) c.release();
    await new Promise((r) => setImmediate(r));
  }
  return promise;
}

test('Copy, Use as input and Add to thread act on the output of the text now in the box', async () => {
  const LONG = 'y'.repeat(LIVE_LIMIT + 1);
  // [live, new text, live output ran after the typing (false: clicked right after typing)]
  const rows = [];
  for (const live of [true, false]) {
    for (const text of ['hello world', LONG]) for (const ran of [true, false]) rows.push([live, text, ran]);
  }
  // The three actions all take their text from output_now(); each row is run
  // once per action so that a later change to one of them shows up here.
  for (const action of ['copy', 'use', 'add']) {
    for (const [live, text, ran] of rows) {
      const name = action + ', live ' + live + ', ' + text.length + ' characters, live ran ' + ran;
      const { model, calls } = fake();
      model.live = live;
      model.text = 'hello';
      await settle(calls, model.run());
      assert.equal(model.result.output, 'encode:hello', name);
      model.text = text;
      assert.equal(model.live_runs(), live && text.length <= LIVE_LIMIT, name);
      if (ran && model.live_runs()) await settle(calls, model.run());
      // Before the click, the shown output is never offered as current unless it is.
      assert.equal(model.plan().do, live && ran && text.length <= LIVE_LIMIT ? 'act' : 'convert', name);
      const outcome = await settle(calls, model.output_now());
      assert.equal(outcome.result.output, 'encode:' + text, name);
      assert.equal(outcome.result.input, text, name);
    }
  }
});

test('a click during a conversion of the same text waits for it instead of converting twice', async () => {
  const { model, calls } = fake();
  model.text = 'abc';
  const live = model.run();
  const clicked = model.output_now();
  assert.equal(calls.length, 1);
  calls[0].release();
  assert.equal((await clicked).result.output, 'encode:abc');
  assert.equal((await live).result.output, 'encode:abc');
});

test('text typed while converting: the action gets the output of the newest text', async () => {
  const { model, calls } = fake();
  model.text = 'first';
  const clicked = model.output_now();
  model.text = 'second';
  const outcome = await settle(calls, clicked);
  assert.equal(outcome.result.output, 'encode:second');
});

test('the direction now shown decides; changing it makes the output stale', async () => {
  const { model, calls } = fake();
  model.text = 'q0x';
  await settle(calls, model.run());
  assert.equal(model.plan().do, 'act');
  model.direction = 'decode';
  assert.equal(model.plan().do, 'convert');
  assert.equal((await settle(calls, model.output_now())).result.output, 'decode:q0x');
  // A new map makes every earlier output stale.
  model.map = { ...MAP, id: {} };
  assert.equal(model.plan().do, 'convert');
});

test('without a map or a text the actions are unavailable, with the reason', () => {
  const { model } = fake();
  model.text = '';
  assert.deepEqual(model.plan(), { do: 'none', reason: 'Type or paste a text first.' });
  model.map = null;
  model.text = 'x';
  assert.deepEqual(model.plan(), { do: 'none', reason: 'Make or load a map first.' });
});

test('a failed conversion is told and leaves no result', async () => {
  const model = new MessageModel(async () => ({ kind: 'error', message: 'Encoding failed: x' }));
  model.map = MAP;
  model.text = 'abc';
  assert.deepEqual(await model.output_now(), { failure: { kind: 'error', message: 'Encoding failed: x' } });
  assert.equal(model.result, null);
});

// A map as the generator makes them (codes of two to four characters, none
// the beginning of another), for texts that must not pass for cipher text by chance.
const GENERATED_TEXT = '{"A": "eu", "B": "k7m", "C": "0p", "D": "373", "E": "w2", "F": "9gh", "G": "x1", "H": "b8", ' +
  '"I": "tq", "J": "n4z", "K": "h3", "L": "1y", "M": "ra", "N": "5c", "O": "jv", "P": "8pw", "Q": "sd", ' +
  '"R": "f6", "S": "oi", "T": "2l", "U": "ym", "V": "qk", "W": "5qw", "X": "vx", "Y": "gd", "Z": "zz", ' +
  '"0": "6b", "1": "ce", "2": "ab", "3": "dd", "4": "mn", "5": "pr", "6": "iu", "7": "lo", "8": "st", "9": "ww"}';
const GENERATED = { id: {}, text: GENERATED_TEXT, entries: map_entries(GENERATED_TEXT) };

test('the offer names the kind of text it found and turns the direction to it', () => {
  const plain = ['encode', 'This looks like a plain message.', 'Encode it instead'];
  const cipher = ['decode', 'This looks like encoded text of this map.', 'Decode it instead'];
  const lower = ['decode', 'This looks like encoded text with capitals.',
    'Decode as lower case'];
  const rows = [
    // [map, text, offer while encoding, offer while decoding]
    [MAP, 'meet me at seven', null, plain],
    [MAP, 'Meet me at 7', null, plain],
    [MAP, 'HELLO', null, plain],
    [MAP, 'q0xq1x q2x, q3xq4x!', cipher, null],
    // Greek and accented capitals are copied by the encoder: they decide nothing.
    [MAP, 'ΑΘΉΝΑ q7xq8x É q4xqbxqbxqex', cipher, null],
    [MAP, 'Éqbxq0xqdx', cipher, null],
    // Capitals that are codes' characters in upper case: offered in lower case.
    [MAP, 'Q0xq1x q2x', lower, lower],
    [MAP, 'Q0XQ1X ΑΘΉΝΑ', lower, lower],
    [GENERATED, 'Eu1y373', lower, lower],
    [GENERATED, 'eu1y373', cipher, null],
    [GENERATED, 'hello world', null, plain],
    [GENERATED, 'see you at 9pm', null, plain],
    // Nothing the map touches, or nothing at all: no offer either way.
    [MAP, '?!, — …', null, null],
    [MAP, 'ΑΘΉΝΑ', null, null],
    [MAP, '   ', null, null],
    [MAP, '', null, null],
    // Half cipher text, half words: too mixed to call.
    [MAP, 'hello q0xq1x', null, null],
    [MAP, '12 + 7 = 19', null, plain],
  ];
  const as_row = (o) => (o ? [o.to, o.text, o.button] : null);
  for (const [map, text, encoding, decoding] of rows) {
    const { model } = fake();
    model.map = map;
    model.text = text;
    for (const [direction, want] of [['encode', encoding], ['decode', decoding]]) {
      model.direction = direction;
      assert.deepEqual(as_row(model.offer()), want, direction + ' ' + JSON.stringify(text));
    }
  }
});

test('text the map does not touch is no kind; a wider map judges by its own code characters', () => {
  assert.equal(text_kind('ΑΘΉΝΑ!', MAP.entries), null);
  // Codes written with Greek small letters: the Greek decides here.
  const greek = map_entries('{"A": "αβ", "B": "γδ", "C": "εζ"}');
  assert.equal(text_kind('αβγδ, εζ', greek), 'cipher');
  assert.equal(text_kind('ΑΒΓΔ', greek), 'capitals');
  assert.equal(text_kind('abc', greek), 'plain');
});

test('putting capitals in lower case touches only those of the codes', () => {
  assert.equal(lower_codes('Eu1Y ΑΘΉΝΑ É İ', GENERATED.entries), 'eu1y ΑΘΉΝΑ É İ');
  assert.equal(lower_codes('q0x', GENERATED.entries), 'q0x');
});
