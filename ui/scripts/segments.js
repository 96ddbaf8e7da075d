// Where each code begins in a cipher text.
//
// Codes are two to four characters long and written back to back, so a
// reader cannot see where one ends and the next begins. segment() splits a
// cipher text the way the decoder reads it: at each character that can
// open a code (a lower-case character or a digit) it tries the lengths 4, 3
// and 2 and takes the first that is a code of the map; everything else is
// copied. It returns pieces [{text, key}] whose texts join to the cipher
// text; key is the character a code stands for, or null for copied text
// (neighbouring copied characters form one piece).
//
// The page uses this for display only; the decoded text itself always comes
// from the back end. The test for "can open a code" follows the Unicode
// properties Lowercase and digit value as far as JavaScript exposes them.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'segments', [], function () {
  'use strict';

  // Lowercase, decimal digits, and the digits of numeric type "Digit"
  // (superscript, subscript, circled and other styled digits).
  const OPENS = new RegExp(
    '^(?:\\p{Lowercase}|\\p{Nd}|[\\u00B2\\u00B3\\u00B9\\u1369-\\u1371\\u19DA\\u2070\\u2074-\\u2079' +
    '\\u2080-\\u2089\\u2460-\\u2468\\u2474-\\u247C\\u2488-\\u2490\\u24EA\\u24F5-\\u24FD\\u24FF' +
    '\\u2776-\\u277E\\u2780-\\u2788\\u278A-\\u2792\\u{10A40}-\\u{10A43}\\u{1F100}-\\u{1F10A}])$', 'u');

  function opens_code(ch) {
    return OPENS.test(ch);
  }

  // The decoder's reverse map: code -> key; a later key replaces an earlier
  // one. Codes that can never be found (not text, not 2 to 4 characters)
  // are left out.
  function reverse_map(entries) {
    const reverse = new Map();
    for (const { key, code } of entries) {
      if (code.kind !== 'string') continue;
      const n = Array.from(code.value).length;
      if (n >= 2 && n <= 4) reverse.set(code.value, key);
    }
    return reverse;
  }

  function segment(cipher_text, entries) {
    const reverse = reverse_map(entries);
    const chars = Array.from(cipher_text);
    const pieces = [];
    let plain = '';
    let i = 0;
    while (i < chars.length) {
      let found = null;
      if (opens_code(chars[i])) {
        for (let len = 4; len >= 2; len--) {
          if (i + len > chars.length) continue;
          const candidate = chars.slice(i, i + len).join('');
          if (reverse.has(candidate)) {
            found = { text: candidate, key: reverse.get(candidate), len };
            break;
          }
        }
      }
      if (found) {
        if (plain) { pieces.push({ text: plain, key: null }); plain = ''; }
        pieces.push({ text: found.text, key: found.key });
        i += found.len;
      } else {
        plain += chars[i];
        i++;
      }
    }
    if (plain) pieces.push({ text: plain, key: null });
    return pieces;
  }

  // The text that the pieces decode to.
  function decoded_text(pieces) {
    return pieces.map((p) => (p.key === null ? p.text : p.key)).join('');
  }

  // The pieces with every run of combining marks that directly follows a
  // code split off the copied text after it, as {text, key: null, mark:
  // true}. Written after a code, such a mark would sit on the code's last
  // letter (a code "g00c" and an acute accent read as "g00ć"); split off,
  // it can be drawn on its own. The texts still join to the cipher text.
  const LEADING_MARKS = /^\p{M}+/u;

  function split_marks(pieces) {
    const out = [];
    let after_code = false;
    for (const piece of pieces) {
      const marks = after_code && piece.key === null ? LEADING_MARKS.exec(piece.text) : null;
      after_code = piece.key !== null;
      if (!marks) { out.push(piece); continue; }
      out.push({ text: marks[0], key: null, mark: true });
      if (marks[0].length < piece.text.length) out.push({ text: piece.text.slice(marks[0].length), key: null });
    }
    return out;
  }

  // The right-to-left scripts (Hebrew to Arabic Extended-A, their
  // presentation forms, and the historic ones beyond U+FFFF) and the
  // direction marks and controls.
  const RTL_CLASS = '[\\u0590-\\u08FF\\uFB1D-\\uFDFF\\uFE70-\\uFEFE\\u200E\\u200F\\u202A-\\u202E\\u2066-\\u2069' +
    '\\u{10800}-\\u{10FFF}\\u{1E800}-\\u{1EFFF}]';
  const RIGHT_TO_LEFT = new RegExp(RTL_CLASS, 'u');
  // A stretch of right-to-left words: from a right-to-left character to the
  // last one before a letter or digit of another script, with the spaces and
  // punctuation between them.
  const RIGHT_TO_LEFT_RUN = new RegExp(RTL_CLASS + '(?:(?:' + RTL_CLASS + '|[^\\p{L}\\p{N}])*' + RTL_CLASS + ')?', 'gu');

  // The text cut into runs [start, end, right_to_left] that cover it in
  // order: cipher text shows the right-to-left ones as islands of their own,
  // so that a code after an Arabic word is not read as part of it.
  function direction_runs(text) {
    const runs = [];
    let at = 0;
    for (const m of text.matchAll(RIGHT_TO_LEFT_RUN)) {
      if (m.index > at) runs.push([at, m.index, false]);
      runs.push([m.index, m.index + m[0].length, true]);
      at = m.index + m[0].length;
    }
    if (at < text.length || !runs.length) runs.push([at, text.length, false]);
    return runs;
  }

  return { segment, decoded_text, opens_code, reverse_map, split_marks, RIGHT_TO_LEFT, direction_runs };
});
