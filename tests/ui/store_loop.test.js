// Storing the thread: one store at a time, the latest thread always lands,
// a burst of changes costs at most one more store, and nothing is stored
// over a stored thread that could not be read.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const store_loop = require('../../ui/scripts/store_loop.js');

// A loop whose persist calls wait until released; `later` runs at once.
function harness({ ready = async () => true, reply = { kind: 'result', value: true } } = {}) {
  const h = { thread: 'v0', persisted: [], waiting: [], stored: [], tracked: 0 };
  h.loop = store_loop.create({
    ready,
    text: () => h.thread,
    persist: (text) => new Promise((resolve) => { h.persisted.push(text); h.waiting.push(() => resolve(reply)); }),
    stored: (ok, warning) => h.stored.push([ok, warning ? warning() : '']),
    later: (fn) => fn(),
    track: (n) => { h.tracked += n; },
  });
  h.release = async () => { h.waiting.shift()(); for (let i = 0; i < 5; i++) await null; };
  return h;
}

const settle = async () => { for (let i = 0; i < 5; i++) await null; };

test('changes made while a store runs are stored once more, with the latest thread', async () => {
  const h = harness();
  h.loop.request();
  await settle();
  assert.deepEqual(h.persisted, ['v0']);
  for (const v of ['v1', 'v2', 'v3']) { h.thread = v; h.loop.request(); }
  assert.equal(h.loop.running(), true);
  await h.release();
  assert.deepEqual(h.persisted, ['v0', 'v3']);
  await h.release();
  assert.equal(h.loop.running(), false);
  assert.equal(h.tracked, 0);
  assert.deepEqual(h.stored, [[true, ''], [true, '']]);
});

test('a failed store warns in plain words; a refused one too', async () => {
  for (const [reply, words] of [
    // The reason comes from outside the page: an isolated island in any language's sentence.
    [{ kind: 'failed', message: 'the disk is full' }, /^Thread not saved: \u2066\u2066the disk is full\u2069\u2069\. Your entries stay/],
    [{ kind: 'result', value: false }, /^Thread not saved: the thread file could not be written\./],
  ]) {
    const h = harness({ reply });
    h.loop.request();
    await settle();
    await h.release();
    assert.equal(h.stored.length, 1);
    assert.equal(h.stored[0][0], false);
    assert.match(h.stored[0][1], words);
  }
});

test('nothing is stored when the stored thread could not be read first', async () => {
  const h = harness({ ready: async () => false });
  h.loop.request();
  await settle();
  assert.deepEqual(h.persisted, []);
  assert.equal(h.loop.running(), false);
  assert.equal(h.tracked, 0);
});
