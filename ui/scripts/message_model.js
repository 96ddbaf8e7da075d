// The message panel's rules, free of the page: which output is current, what
// Copy, Use as input and Add to thread do, when live output runs, and when a
// text looks like the other direction's kind (or like cipher text typed with
// capitals).
//
// A result belongs to the text, the direction and the map it was made from.
// The actions never use a result that does not belong to what the box holds
// now with the direction now shown: they convert first (output_now()), or
// they are unavailable with a reason (plan()).
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'message_model', ['segments', 'i18n'], function (segments, i18n) {
  'use strict';
  const { t } = i18n;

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
      this.kind_seen = null; // the last text judged: {sample, entries, kind}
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
      if (!this.map) return { do: 'none', reason: t('message.no_map') };
      if (this.text === '') return { do: 'none', reason: t('message.no_text') };
      return {
        do: 'convert',
        reason: this.result ? t('message.output_stale') : '',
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
      if (!want.map) return { failure: { kind: 'error', message: t('message.no_map_yet') } };
      const r = this.running;
      if (r && r.action === want.action && r.input === want.input && r.map === want.map) return r.promise;
      const seq = ++this.seq;
      const promise = (async () => {
        const reply = await this.convert(want.action, want.input, want.map);
        if (seq !== this.seq) return { stale: true };
        this.running = null;
        if (reply.kind !== 'result') return { failure: reply };
        if (typeof reply.value !== 'string') {
          return { failure: { kind: 'failed', message: t('message.not_text_reply') } };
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
      return { none: t('message.changed_meanwhile') };
    }

    // When the text looks like the kind the other direction takes, or like
    // cipher text typed with capitals: what to offer, {to, lower, text,
    // button} (see OFFERS), else null.
    offer() {
      if (!this.map || !this.text.trim()) return null;
      const sample = this.text.slice(0, SAMPLE);
      const seen = this.kind_seen;
      let kind;
      if (seen && seen.sample === sample && seen.entries === this.map.entries) {
        kind = seen.kind;
      } else {
        kind = text_kind(sample, this.map.entries);
        this.kind_seen = { sample, entries: this.map.entries, kind };
      }
      if (kind === 'capitals' || (kind === 'cipher' && this.direction === 'encode') ||
          (kind === 'plain' && this.direction === 'decode')) {
        return OFFERS[kind];
      }
      return null;
    }
  }

  // What the page offers for each kind of text. Codes are lower case and
  // decoding is exact, so cipher text that a phone or a keyboard capitalised
  // is offered in lower case rather than decoded into the wrong characters.
  // The text and the button are read in the page's language when shown.
  function offer(to, lower, kind) {
    return {
      to, lower,
      get text() { return t('offer.' + kind); },
      get button() { return t('offer.' + kind + '_button'); },
    };
  }
  const OFFERS = {
    plain: offer('encode', false, 'plain'),
    cipher: offer('decode', false, 'cipher'),
    capitals: offer('decode', true, 'capitals'),
  };

  // Shares of a text's code characters found inside whole codes, above which
  // it counts as cipher text, and above which it counts as a mix of cipher
  // text and other text (nothing is offered). Ordinary sentences reach about
  // 0.15 by chance with a generated map, short words at most 0.4.
  const CIPHER_SHARE = 0.9;
  const MIXED_SHARE = 0.5;

  // The characters that the codes the decoder can find are written with.
  function code_characters(entries) {
    const chars = new Set();
    for (const code of segments.reverse_map(entries).keys()) {
      const each = Array.from(code);
      if (segments.opens_code(each[0])) for (const ch of each) chars.add(ch);
    }
    return chars;
  }

  // How much of a text whole codes cover: {chars} of the text that codes are
  // written with, how many of those lie inside the {codes} found.
  function coverage(text, entries, chars) {
    let count = 0;
    for (const ch of text) if (chars.has(ch)) count++;
    let covered = 0;
    let codes = 0;
    for (const piece of segments.segment(text, entries)) {
      if (piece.key !== null) { covered += Array.from(piece.text).length; codes++; }
    }
    return { chars: count, covered, codes };
  }

  function is_cipher(c) {
    return c.codes >= 2 && c.covered >= c.chars * CIPHER_SHARE;
  }

  // The text with every capital whose lower-case form is written with code
  // characters put in lower case; other characters (Greek or accented
  // capitals, which the encoder copies) stay as they are.
  function lower_codes(text, entries, chars) {
    const code_chars = chars || code_characters(entries);
    let out = '';
    for (const ch of text) {
      const lower = ch.toLowerCase();
      out += lower !== ch && Array.from(lower).every((c) => code_chars.has(c)) ? lower : ch;
    }
    return out;
  }

  // What a text looks like with this map: 'cipher' when whole codes cover
  // nearly all of its characters that codes are written with; 'capitals'
  // when that holds only once its capitals are put in lower case; 'plain'
  // when it is not cipher text and holds characters the encoder replaces;
  // else null (nothing the map touches, or a mix of both kinds). Text that
  // no code is written with and that the encoder copies (punctuation,
  // spaces, Greek or accented capitals) decides nothing.
  function text_kind(text, entries) {
    const sample = text.slice(0, SAMPLE);
    const chars = code_characters(entries);
    const as_is = coverage(sample, entries, chars);
    const lowered = lower_codes(sample, entries, chars);
    if (lowered !== sample) {
      const low = coverage(lowered, entries, chars);
      if (is_cipher(low) && low.covered > as_is.covered) return 'capitals';
    }
    if (is_cipher(as_is)) return 'cipher';
    if (as_is.codes >= 2 && as_is.covered >= as_is.chars * MIXED_SHARE) return null;
    const keys = new Set(entries.map((e) => e.key));
    for (const ch of sample) {
      for (const up of ch.toUpperCase()) if (keys.has(up)) return 'plain';
    }
    return null;
  }

  return { MessageModel, text_kind, lower_codes, OFFERS, LIVE_LIMIT };
});
