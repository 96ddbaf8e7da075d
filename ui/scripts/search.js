// Searching the thread: what an entry is found by, and where a query falls
// in a text that is shown.
//
// Texts are compared folded: decomposed (NFD), their combining marks taken
// out and lower-cased, so that "cafe" finds "Café", "CAFÉ" and "café" typed
// either way, and an Arabic word typed without its vowel marks finds it
// vocalised. Final sigma folds as sigma, so a Greek word is found whatever
// its place. Each item's folded text is made once, on the item itself, so it
// comes and goes with the item (Delete, Undo, Clear) and a search is a loop
// over plain strings.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'search', ['fingerprint', 'i18n'], function (fingerprint, i18n) {
  'use strict';

  const MARKS = /\p{M}/gu;
  const ASCII = /^[\x00-\x7f]*$/;
  // Between the fields of an item's folded text: no query holds it, so no
  // match runs from one field into the next.
  const GAP = '\u0000';

  function fold(text) {
    if (ASCII.test(text)) return text.toLowerCase();
    return text.normalize('NFD').replace(MARKS, '').toLowerCase().replace(/ς/g, 'σ');
  }

  // A query as typed, folded; '' finds everything. Spaces at either end do
  // not count (a search is seldom meant to start with one).
  function fold_query(text) {
    return fold(String(text).trim().split(GAP).join(''));
  }

  // The folded text of a thread item (see thread.js): the message, the
  // output and the map's fingerprint of an entry (of an entry that keeps only
  // the encoded text, that text and the fingerprint); the JSON text of an
  // item of another form. Made on first use and kept on the item, and made
  // anew when the item's entry changes (its folded text set to null).
  function folded(item) {
    if (typeof item.folded !== 'string') {
      const e = item.entry;
      if (!e) item.folded = fold(item.raw);
      else if (typeof e.encoded === 'string') item.folded = fold(e.encoded) + GAP + fold(e.map);
      else item.folded = fold(e.input) + GAP + fold(e.output) + GAP + fold(e.map);
    }
    return item.folded;
  }

  // The items that a search keeps, in their order. query: folded
  // (fold_query); map: a fingerprint, to keep only the entries of that map,
  // or null.
  function filter(items, query, map) {
    const kept = [];
    for (let i = 0; i < items.length; i++) if (keeps(items[i], query, map)) kept.push(items[i]);
    return kept;
  }

  function keeps(item, query, map) {
    if (map && !(item.entry && fingerprint.same_map(item.entry.map, map))) return false;
    return !query || folded(item).indexOf(query) >= 0;
  }

  // Where the folded query falls in a text as it is shown: [[start, end]]
  // in UTF-16 units of text, in order, not overlapping. A match covers whole
  // characters with their combining marks, so a highlight never splits one.
  function ranges(text, query) {
    if (!query || !text) return [];
    // The folded text, and for each of its units where its character starts
    // and ends in text.
    let flat = '';
    const starts = [];
    const ends = [];
    for (let i = 0; i < text.length;) {
      const cp = text.codePointAt(i);
      const size = cp > 0xffff ? 2 : 1;
      const ch = text.slice(i, i + size);
      const f = cp < 0x80 ? ch.toLowerCase() : fold(ch);
      if (!f && ends.length) {
        // A mark (or a character that folds to nothing) joins the character before it.
        for (let k = ends.length - 1; k >= 0 && ends[k] === i; k--) ends[k] = i + size;
      }
      for (let k = 0; k < f.length; k++) {
        starts.push(i);
        ends.push(i + size);
      }
      flat += f;
      i += size;
    }
    const found = [];
    for (let at = flat.indexOf(query); at >= 0; at = flat.indexOf(query, at + query.length)) {
      const start = starts[at];
      const end = ends[at + query.length - 1];
      const last = found[found.length - 1];
      if (last && start <= last[1]) last[1] = Math.max(last[1], end);
      else found.push([start, end]);
    }
    return found;
  }

  // "12 of 3,000"
  function count_text(shown, all) {
    return i18n.t('search.count', { shown, all });
  }

  return { fold, fold_query, folded, filter, keeps, ranges, count_text };
});
