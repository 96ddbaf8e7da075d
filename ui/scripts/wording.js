// What the page says, as sentences: counts, failures told in plain words,
// the verdict on a dropped file, the notice about an unreadable thread, how
// a save ended.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'wording', ['i18n', 'replies'], function (i18n, replies) {
  'use strict';
  const { t } = i18n;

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

  // The beginning of `text`, at most `limit` UTF-16 units, never cut inside
  // a character written with two.
  function head(text, limit) {
    if (text.length <= limit) return text;
    const last = text.charCodeAt(limit - 1);
    return text.slice(0, last >= 0xd800 && last <= 0xdbff ? limit - 1 : limit);
  }

  // A message as a sentence: trimmed, starting with a capital, ending with a
  // stop. Isolate marks at either end count for neither: an island at the
  // end that ends with a stop needs none after it.
  function sentence(text) {
    let t = String(text == null ? '' : text).trim();
    if (!i18n.plain(t)) return '';
    const start = /^[\u2066-\u2069]*/.exec(t)[0].length;
    t = t.slice(0, start) + t.charAt(start).toUpperCase() + t.slice(start + 1);
    return /[.!?…][\u2066-\u2069]*$/.test(t) ? t : t + '.';
  }

  function join(...sentences) {
    return sentences.map(sentence).filter(Boolean).join(' ');
  }

  // The back end's message in words a person would say, where it has a
  // plainer way to put it; an error reply's English prefix as a sentence of
  // the page's language, followed by the back end's description in it (see
  // replies.error_sentence, which also takes `what`).
  function plainer(message) {
    if (/U\+FEFF/.test(message)) return t('wording.bom');
    if (/not valid UTF-8/i.test(message)) return t('wording.not_utf8');
    return null;
  }

  function explain(message, what) {
    const m = String(message);
    return plainer(m) || replies.error_sentence(m, what);
  }

  // An error reply or a failed call: what did not happen, why, and what
  // stays. Where the reply's prefix says what `what` says, `what` takes the
  // description itself ("The map file was not loaded: …").
  function failure(what, reply, after) {
    if (reply.kind === 'error') {
      const m = String(reply.message);
      if (!plainer(m) && replies.says_what(m, what)) return join(explain(m, what), after);
      return join(what, explain(m), after);
    }
    const why = explain(reply.message);
    if (i18n.plain(why) !== String(reply.message)) return join(what, why, after);
    return join(what, t('wording.call_failed', { message: i18n.foreign(reply.message) }), after);
  }

  // A conversion's summary for the status line.
  function converted(action, input, output) {
    const encode = action === 'encode';
    if (input === '') return t(encode ? 'wording.nothing_to_encode' : 'wording.nothing_to_decode');
    return t(encode ? 'wording.encoded' : 'wording.decoded', {
      input: t('wording.characters', { count: code_points(input) }),
      output: t('wording.characters', { count: code_points(output) }),
    });
  }

  // A whole file converted and saved, from encode_file's or decode_file's
  // summary {source, characters, saved}.
  function file_converted(action, summary) {
    return t(action === 'encode' ? 'wording.file_encoded' : 'wording.file_decoded', {
      source: i18n.isolate(summary.source),
      characters: t('wording.characters', { count: summary.characters }),
      saved: i18n.isolate(summary.saved),
    });
  }

  // What a drop of these file names does: 'map' (load it) or the message to show.
  function drop_verdict(names) {
    if (names.length === 0) return t('drop.nothing');
    if (names.length > 1) return t('drop.one_at_a_time');
    const name = names[0].toLowerCase();
    if (name.endsWith('.json')) return 'map';
    if (name.endsWith('.svg')) return t('drop.card');
    return t('drop.not_a_map_file');
  }

  // The start-up notice when the stored thread could not be read.
  // The kept file is named by its own name only: it lies in the program's
  // data folder, which the notice's Show in folder opens.
  function unreadable_notice(reason, kept_as) {
    const kept = typeof kept_as === 'string' && kept_as
      ? t('thread_notice.kept', { name: i18n.isolate(kept_as.split(/[\\/]/).pop()) })
      : t('thread_notice.not_kept');
    return join(t('thread_notice.unreadable'), reason ? replies.describe(reason) : '', kept);
  }

  // What a save through a dialog came to, by the program's last_save answer
  // (null when the program cannot tell): `kind` is 'map', 'card' or 'export'.
  function save_outcome(kind, outcome) {
    const state = outcome && outcome.state;
    if (state === 'saved' && typeof outcome.name === 'string' && outcome.name) {
      return t('save.' + kind + '.saved', { name: i18n.isolate(outcome.name) });
    }
    if (state === 'cancelled') return t('save.' + kind + '.cancelled');
    if (state === 'failed' && typeof outcome.reason === 'string' && outcome.reason) {
      return join(t('save.' + kind + '.failed', { reason: replies.describe_reason(outcome.reason) }));
    }
    return null;
  }

  return { code_points, head, sentence, join, explain, failure, converted, file_converted, drop_verdict, unreadable_notice, save_outcome };
});
