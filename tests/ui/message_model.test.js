// The message panel's rules: the output actions never use a stale result,
// live output, and the offer to switch direction.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { map_entries } = require('../../ui/scripts/json_text.js');
const { MessageModel, text_kind, LIVE_LIMIT } = require('../../ui/scripts/message_model.js');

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

test('a text that looks like the other kind gets an offer to switch', () => {
  const cipher = 'q0xq1x q2x, q3xq4x!';
  const cases = [
    // [direction, text, offer]
    ['encode', cipher, 'decode'],
    ['decode', cipher, null],
    ['decode', 'Meet me at 7', 'encode'],
    ['decode', 'meet me at seven', 'encode'],
    ['encode', 'Meet me at 7', null],
    ['encode', 'hello', null],
    ['encode', '   ', null],
    ['encode', '12 + 7 = 19', null],
  ];
  for (const [direction, text, offer] of cases) {
    const { model } = fake();
    model.direction = direction;
    model.text = text;
    assert.equal(model.suggestion(), offer, direction + ' ' + JSON.stringify(text));
  }
  assert.equal(text_kind(cipher, MAP.entries), 'cipher');
});
