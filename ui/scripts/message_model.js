// The message panel's rules, free of the page: which output is current, what
// Copy, Use as input and Add to thread do, when live output runs, and when a
// text looks like the other direction's kind.
//
// A result belongs to the text, the direction and the map it was made from.
// The actions never use a result that does not belong to what the box holds
// now with the direction now shown: they convert first (output_now()), or
// they are unavailable with a reason (plan()).
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'message_model', ['segments'], function (segments) {
  'use strict';

  // Live output runs only for texts up to this many characters; longer ones
  // wait for the Encode or Decode button, so typing stays quick.
  const LIVE_LIMIT = 20000;
  // How much of a text is looked at to guess its kind.
  const SAMPLE = 4000;

  class MessageModel {
    // convert(action, text, map) -> Promise<{kind: 'result', value} | {kind: 'error'|'failed', message}>
    constructor(convert) {
      this.convert = convert;
      this.text = '';
      this.direction = 'encode';
      this.live = true;
      this.map = null; // {id, entries}
      this.result = null; // {action, input, output, map}
      this.seq = 0;
      this.running = null; // the conversion in flight: {action, input, map, promise}
    }

    // Whether the shown result is the output of the text now in the box.
    current() {
      const r = this.result;
      return !!r && !!this.map && r.input === this.text && r.action === this.direction && r.map === this.map.id;
    }

    // What the output actions do now: 'act' (the result is current),
    // 'convert' (convert first, then act) or 'none' (unavailable; reason says why).
    plan() {
      if (this.current()) return { do: 'act', reason: '' };
      if (!this.map) return { do: 'none', reason: 'Make or load a map first.' };
      if (this.text === '') return { do: 'none', reason: 'Type or paste a text first.' };
      return {
        do: 'convert',
        reason: this.result ? 'The output is not up to date yet; these update it first.' : '',
      };
    }

    // Whether typing should start live output (after a short pause).
    live_runs() {
      return this.live && !!this.map && this.text !== '' && this.text.length <= LIVE_LIMIT;
    }

    // Converts the text now in the box in the direction now shown. Resolves
    // with {result} or {failure}; a run overtaken by a newer one resolves
    // with {stale: true} and leaves the result alone.
    async run(action) {
      if (action) this.direction = action;
      const want = { action: this.direction, input: this.text, map: this.map };
      if (!want.map) return { failure: { kind: 'error', message: 'There is no map yet: make a new map or load a map file first.' } };
      const r = this.running;
      if (r && r.action === want.action && r.input === want.input && r.map === want.map) return r.promise;
      const seq = ++this.seq;
      const promise = (async () => {
        const reply = await this.convert(want.action, want.input, want.map);
        if (seq !== this.seq) return { stale: true };
        this.running = null;
        if (reply.kind !== 'result') return { failure: reply };
        if (typeof reply.value !== 'string') {
          return { failure: { kind: 'failed', message: 'the program answered with something other than text' } };
        }
        this.result = { action: want.action, input: want.input, output: reply.value, map: want.map.id };
        return { result: this.result };
      })();
      this.running = { ...want, promise };
      return promise;
    }

    // The current result, converting first when needed: {result} | {failure} | {none: reason}.
    async output_now() {
      for (let tries = 0; tries < 3; tries++) {
        const p = this.plan();
        if (p.do === 'act') return { result: this.result };
        if (p.do === 'none') return { none: p.reason };
        const outcome = await this.run();
        if (outcome.failure) return outcome;
      }
      return { none: 'The text changed while it was converted: try again.' };
    }

    // When the text looks like the other direction's kind: the direction to
    // offer ('encode' | 'decode'), else null.
    suggestion() {
      if (!this.map || !this.text.trim()) return null;
      const kind = text_kind(this.text, this.map.entries);
      if (this.direction === 'encode' && kind === 'cipher') return 'decode';
      if (this.direction === 'decode' && kind === 'plain') return 'encode';
      return null;
    }
  }

  // 'cipher' when nearly every letter and digit of the text is part of a code
  // of the map, 'plain' when it has letters and is not cipher text, else null.
  function text_kind(text, entries) {
    const sample = text.slice(0, SAMPLE);
    if (/\p{Lu}/u.test(sample)) return /\p{L}/u.test(sample) ? 'plain' : null;
    let openers = 0;
    for (const ch of sample) if (segments.opens_code(ch)) openers++;
    if (openers === 0) return /\p{L}/u.test(sample) ? 'plain' : null;
    let covered = 0;
    let codes = 0;
    for (const piece of segments.segment(sample, entries)) {
      if (piece.key !== null) { covered += Array.from(piece.text).length; codes++; }
    }
    if (codes >= 2 && covered >= openers * 0.9) return 'cipher';
    return /\p{L}/u.test(sample) ? 'plain' : null;
  }

  return { MessageModel, text_kind, LIVE_LIMIT };
});
