// Checking a map against the shape of a generated one.
//
// A generated map holds the 36 keys A-Z then 0-9, each with a code of two to
// four characters from a-z and 0-9, no two codes equal and no code the start
// of another. Maps loaded from files may differ in any way; they still load,
// and check_map() says in plain words which entries may make a decoded text
// differ from the message. Pure: takes the entries in map order, returns
//   { shaped: bool, findings: [{keys: [...], text}], notes: Map(key -> [text]) }
// where notes holds, per key, the findings that concern its entry.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'map_check', ['i18n'], function (i18n) {
  'use strict';
  const { t } = i18n;

  const CHARACTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789';
  const CODE_PATTERN = /^[a-z0-9]{2,4}$/;
  const CODE_CHARS = /^[a-z0-9]*$/;
  // The catalogue's word for each kind of JSON value that is not text.
  const KIND_KEYS = {
    number: 'map_check.kind.number', true: 'map_check.kind.true', false: 'map_check.kind.false',
    null: 'map_check.kind.null', array: 'map_check.kind.array', object: 'map_check.kind.object',
  };

  // A text as the notes quote it: a long one (a map file may hold a code of
  // a million characters) by its start, so that no note costs the page more
  // than a line.
  const QUOTE_LIMIT = 40;
  // How many entries get notes of their own (the page shows fewer).
  const DETAIL_LIMIT = 400;
  function quoted(text) {
    if (text.length <= QUOTE_LIMIT) return i18n.quote(text);
    const start = Array.from(text.slice(0, 2 * QUOTE_LIMIT)).slice(0, QUOTE_LIMIT).join('');
    return i18n.quote(start.length < text.length ? start + '…' : text);
  }

  function length_of(text) {
    let n = 0;
    for (const _ of text) n++; // eslint-disable-line no-unused-vars
    return n;
  }

  const list_words = i18n.list;

  function check_map(entries) {
    const findings = [];
    const notes = new Map();
    const add = (keys, text) => {
      findings.push({ keys, text });
      for (const k of keys) {
        if (!notes.has(k)) notes.set(k, []);
        notes.get(k).push(text);
      }
    };

    const keys = entries.map((e) => e.key);
    const present = new Set(keys);
    const missing = [...CHARACTERS].filter((c) => !present.has(c));
    const missing_letters = missing.filter((c) => c >= 'A' && c <= 'Z');
    const missing_digits = missing.filter((c) => c >= '0' && c <= '9');
    if (missing_letters.length) {
      add([], t('map_check.letters_missing', { count: missing_letters.length, list: list_words(missing_letters) }));
    }
    if (missing_digits.length) {
      add([], t('map_check.digits_missing', { count: missing_digits.length, list: list_words(missing_digits) }));
    }

    // Past the first DETAIL_LIMIT entries (more than the page shows), the
    // notes about single entries are counted, not written: a map file may
    // hold tens of thousands of entries, and the check must stay quick.
    let more = 0;
    const add_all = add;
    const count = () => { more++; };
    const text_codes = [];
    for (let i = 0; i < entries.length; i++) {
      const { key, code } = entries[i];
      const add = i < DETAIL_LIMIT ? add_all : count;
      if (!CHARACTERS.includes(key) || length_of(key) !== 1) {
        add([key], t('map_check.key_foreign', { key: quoted(key) }));
      }
      if (code.kind !== 'string') {
        const what = t(KIND_KEYS[code.kind] || 'map_check.kind.other');
        const nested = code.kind === 'array' || code.kind === 'object';
        add([key], t(nested ? 'map_check.code_nested' : 'map_check.code_not_text', { key: quoted(key), kind: what }));
        continue;
      }
      const value = code.value;
      const n = length_of(value);
      if (n === 0) {
        add([key], t('map_check.code_empty', { key: quoted(key) }));
      } else if (n < 2 || n > 4) {
        add([key], t('map_check.code_length', { key: quoted(key), code: quoted(value), count: n }));
      } else if (!CODE_CHARS.test(value)) {
        add([key], t('map_check.code_characters', { key: quoted(key), code: quoted(value) }));
      }
      if (n > 0) text_codes.push({ key, value });
    }

    if (more) {
      findings.push({ keys: [], text: t('map_check.more_notes', { limit: DETAIL_LIMIT, count: more }) });
    }

    // Repeated codes: decoding takes the last key in map order. A code's
    // keys in map order: the last one alone in `last_key`, and the
    // whole list in `shared` only for codes that more than one key has.
    const last_key = new Map();
    const shared = new Map();
    for (const tc of text_codes) {
      const before = last_key.get(tc.value);
      if (before !== undefined) {
        if (!shared.has(tc.value)) shared.set(tc.value, [before]);
        shared.get(tc.value).push(tc.key);
      }
      last_key.set(tc.value, tc.key);
    }
    const by_code = { get: (value) => shared.get(value) || [last_key.get(value)] };
    for (const [value, owners] of shared) {
      add(owners, t('map_check.code_shared', {
        keys: list_words(owners.map(quoted)), code: quoted(value), last: quoted(owners[owners.length - 1]),
      }));
    }

    // A code that begins another: where both fit, decoding takes the longer.
    // In sorted order the codes that begin with a code follow it at once:
    // the end of that run is found by halving, so each code costs a few
    // comparisons, and there is one finding per shorter code, naming the
    // first three it begins and counting the rest.
    // (the default order compares UTF-16 code units, as < does)
    const distinct = [...last_key.keys()].sort();
    // The codes that begin with `code` follow it in sorted order, up to the
    // first that sorts after every text beginning with it.
    const end_of_run = (from, code) => {
      const bound = code + '\uffff';
      let lo = from;
      let hi = distinct.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (distinct[mid] < bound && distinct[mid].startsWith(code)) lo = mid + 1; else hi = mid;
      }
      return lo;
    };
    for (let i = 0; i < distinct.length; i++) {
      const shorter = distinct[i];
      const end = i + 1 < distinct.length && distinct[i + 1].startsWith(shorter) ? end_of_run(i + 1, shorter) : i + 1;
      const count = end - i - 1;
      if (!count) continue;
      const longer = distinct.slice(i + 1, Math.min(end, i + 4));
      const a = by_code.get(shorter);
      const owner = quoted(a[a.length - 1]);
      // The shorter code's keys and those of the codes named.
      const keys = a.slice();
      for (const code of longer) keys.push(...by_code.get(code));
      const named = longer.map((code) => {
        const b = by_code.get(code);
        return t('map_check.key_with_code', { key: quoted(b[b.length - 1]), code: quoted(code) });
      });
      const rest = count - named.length;
      if (count === 1) {
        const b = by_code.get(longer[0]);
        add(keys, t('map_check.code_begins_one', {
          key: owner, code: quoted(shorter), other: named[0], reads: quoted(b[b.length - 1]),
        }));
      } else {
        const others = rest > 0
          ? t('map_check.and_more', { list: named.join(t('list.long_separator')), count: rest })
          : list_words(named);
        add(keys, t('map_check.code_begins_many', { key: owner, code: quoted(shorter), others }));
      }
    }

    const shaped = findings.length === 0 && entries.length === CHARACTERS.length &&
      text_codes.every((tc) => CODE_PATTERN.test(tc.value));
    return { shaped, findings, notes };
  }

  // Characters that an XML document (the card) cannot hold: controls other
  // than tab, line feed and carriage return, and U+FFFE, U+FFFF.
  const NOT_IN_XML = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/;

  function char_name(c) {
    return 'U+' + c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
  }

  // Why the map cannot be drawn as a card, in one sentence; null when it can.
  function card_problem(entries) {
    for (const e of entries) {
      if (e.code.kind !== 'string') return t('map_check.card_code_not_text', { key: quoted(e.key) });
      const key_bad = NOT_IN_XML.exec(e.key);
      if (key_bad) return t('map_check.card_key_character', { character: char_name(key_bad[0]) });
      const code_bad = NOT_IN_XML.exec(e.code.value);
      if (code_bad) return t('map_check.card_code_character', { key: quoted(e.key), character: char_name(code_bad[0]) });
    }
    return null;
  }

  return { check_map, card_problem, CHARACTERS };
});
