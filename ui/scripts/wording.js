// What the page says, as sentences: counts, failures told in plain words,
// the verdict on a dropped file, the notice about an unreadable thread, how
// a save ended.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'wording', [], function () {
  'use strict';

  function code_points(text) {
    let n = text.length;
    for (let i = 1; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (c >= 0xdc00 && c <= 0xdfff) {
        const p = text.charCodeAt(i - 1);
        if (p >= 0xd800 && p <= 0xdbff) n--;
      }
    }
    return n;
  }

  function plural(n, word, words) {
    return n.toLocaleString('en') + ' ' + (n === 1 ? word : words || word + 's');
  }

  // A message as a sentence: trimmed, starting with a capital, ending with a stop.
  function sentence(text) {
    let t = String(text == null ? '' : text).trim();
    if (!t) return '';
    t = t[0].toUpperCase() + t.slice(1);
    return /[.!?…]$/.test(t) ? t : t + '.';
  }

  function join(...sentences) {
    return sentences.map(sentence).filter(Boolean).join(' ');
  }

  // The back end's message in words a person would say, where it has a
  // plainer way to put it.
  function explain(message) {
    const m = String(message);
    if (/U\+FEFF/.test(m)) {
      return 'The file begins with a byte order mark (BOM), which a map file may not have. ' +
        'Save it again as UTF-8 without a BOM';
    }
    if (/not valid UTF-8/i.test(m)) return 'The file is not UTF-8 text, so it cannot be a map file';
    return m;
  }

  // An error reply or a failed call: what did not happen, why, and what stays.
  function failure(what, reply, after) {
    if (reply.kind === 'error') return join(what, explain(reply.message), after);
    const why = explain(reply.message);
    if (why !== String(reply.message)) return join(what, why, after);
    return join(what, 'The call to the program failed: ' + reply.message, after);
  }

  // A conversion's summary for the status line.
  function converted(action, input, output) {
    const done = action === 'encode' ? 'Encoded' : 'Decoded';
    if (input === '') return 'There was nothing to ' + (action === 'encode' ? 'encode.' : 'decode.');
    return done + ' ' + plural(code_points(input), 'character') + ' into ' + plural(code_points(output), 'character') + '.';
  }

  // A whole file converted and saved, from encode_file's or decode_file's
  // summary {source, characters, saved}.
  function file_converted(action, summary) {
    return (action === 'encode' ? 'Encoded ' : 'Decoded ') + summary.source + ' (' +
      plural(summary.characters, 'character') + ') and saved it as ' + summary.saved + '.';
  }

  // What a drop of these file names does: 'map' (load it) or the message to show.
  function drop_verdict(names) {
    if (names.length === 0) return 'Nothing that can be loaded was dropped. Nothing was changed.';
    if (names.length > 1) return 'Drop one map file at a time. Nothing was changed.';
    const name = names[0].toLowerCase();
    if (name.endsWith('.json')) return 'map';
    if (name.endsWith('.svg')) {
      return 'That is a map card: a picture of the map, which cannot be loaded. ' +
        'Drop the map file (.json) saved with it instead. Nothing was changed.';
    }
    return 'Only a map file (.json) can be loaded here. Nothing was changed.';
  }

  // The start-up notice when the stored thread could not be read.
  // The kept file is named by its own name only: it lies in the program's
  // data folder, which the notice's Show in folder opens.
  function unreadable_notice(reason, kept_as) {
    const kept = typeof kept_as === 'string' && kept_as
      ? 'Its file was kept, unchanged, as ' + kept_as.split(/[\\/]/).pop() + ' in the program’s data folder. New entries start a new thread.'
      : 'Its file could not be kept aside, so nothing is stored over it: new entries stay in this window.';
    return join('The stored thread could not be read', reason, kept);
  }

  // What a save through a dialog came to, by the program's last_save answer
  // (null when the program cannot tell): `kind` is 'map', 'card' or 'export'.
  const SAVES = {
    map: { saved: 'Saved as', not: 'Map file not saved', none: 'The map file was not saved.' },
    card: { saved: 'Card saved as', not: 'Card not saved', none: 'The card was not saved.' },
    export: { saved: 'Thread exported as', not: 'Thread not exported', none: 'The thread was not exported.' },
  };
  function save_outcome(kind, outcome) {
    const words = SAVES[kind];
    const state = outcome && outcome.state;
    if (state === 'saved' && typeof outcome.name === 'string' && outcome.name) return words.saved + ' ' + outcome.name + '.';
    if (state === 'cancelled') return 'No file chosen. ' + words.none;
    if (state === 'failed' && typeof outcome.reason === 'string' && outcome.reason) {
      return join(words.not + ': ' + outcome.reason);
    }
    return null;
  }

  return { code_points, plural, sentence, join, explain, failure, converted, file_converted, drop_verdict, unreadable_notice, save_outcome };
});
