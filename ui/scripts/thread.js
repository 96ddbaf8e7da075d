// The thread: the page's own record of encoded and decoded messages.
//
// An entry is a JSON object of one of two forms:
//   {"time": "<ISO 8601, UTC>", "action": "encode" | "decode",
//    "input": "<text>", "output": "<text>", "map": "<map fingerprint>"}
// keeps the message and its result;
//   {"time": ..., "action": ..., "encoded": "<text>", "map": ...}
// keeps only the encoded side (the output of an encode, the input of a
// decode), so that the plain message is not on disk and only the map named
// by its fingerprint gives it back.
// The stored thread is a JSON array of entries. Items of any other form
// (a thread file edited by hand, a later version of the page) are kept as
// they were, their JSON text untouched, shown as such, exported as such and
// stored again with the rest: nothing the user had is dropped.
//
// In the page the thread is a list of items {id, entry, raw}: entry is an
// entry object of either form above, or null for an item of another form, whose
// JSON text is raw; id is a number unique in the page. Each item's JSON text
// is made once (json()), so storing a long thread only joins texts; its
// folded text for searching likewise (search.js).
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'thread', ['json_text', 'i18n'], function (json_text, i18n) {
  'use strict';
  const { t } = i18n;

  // The actions an entry may have, each with the key of its badge's word.
  const ACTIONS = { encode: 'thread.encoded', decode: 'thread.decoded' };
  // The fields of each form, in their stored order; an object that has
  // the fields of both is read as the first.
  const FULL = ['time', 'action', 'input', 'output', 'map'];
  const ENCODED_ONLY = ['time', 'action', 'encoded', 'map'];
  const FORMS = [FULL, ENCODED_ONLY];
  // What the thread keeps of a new entry (the setting's two choices).
  const KEEPS = ['all', 'encoded'];

  function make_entry(action, input, output, map, date) {
    return { time: (date || new Date()).toISOString(), action, input, output, map };
  }

  function make_encoded_entry(action, encoded, map, date) {
    return { time: (date || new Date()).toISOString(), action, encoded, map };
  }

  // The encoded side of a conversion: the output of an encode, the input of
  // a decode.
  function encoded_side(action, input, output) {
    return action === 'encode' ? output : input;
  }

  // A new entry as the setting `keeps` ('all' or 'encoded') has it.
  function entry_for(keeps, action, input, output, map, date) {
    return keeps === 'encoded'
      ? make_encoded_entry(action, encoded_side(action, input, output), map, date)
      : make_entry(action, input, output, map, date);
  }

  function encoded_only(entry) {
    return typeof entry.encoded === 'string';
  }

  // The encoded text of an entry of either form.
  function encoded_text(entry) {
    return encoded_only(entry) ? entry.encoded : encoded_side(entry.action, entry.input, entry.output);
  }

  // The entry that a JSON object node (json_text.js) holds, or null: the
  // first form whose fields are all texts, with a known action and a time
  // that reads as a date. A repeated field counts with its last value.
  function entry_of(node) {
    if (node.kind !== 'object') return null;
    const by_key = new Map(node.entries.map((e) => [e.key, e.value]));
    const fields = FORMS.find((form) => form.every((f) => by_key.has(f) && by_key.get(f).kind === 'string'));
    if (!fields) return null;
    const entry = {};
    for (const f of fields) entry[f] = by_key.get(f).value;
    if (!Object.prototype.hasOwnProperty.call(ACTIONS, entry.action) || Number.isNaN(Date.parse(entry.time))) return null;
    return entry;
  }

  // Reads the thread that load_thread gave. Throws when the text is no JSON
  // array (load_thread answers "[]" for anything unusable, so this means the
  // reply itself is broken).
  //
  // A thread of entries only (the usual case) is read by the engine's own
  // JSON reader, which is many times faster; anything else (items of other
  // forms, whose text must be kept exactly, or the number words) by read_json.
  function read_thread(text) {
    const fast = read_entries_only(text);
    if (fast) return fast;
    const node = json_text.read_json(text);
    if (node.kind !== 'array') throw new json_text.JsonTextError(t('thread.not_a_list'));
    return node.items.map((item) => {
      const entry = entry_of(item);
      return entry ? make_item(entry) : make_item(null, item.raw);
    });
  }

  function read_entries_only(text) {
    let value;
    try {
      value = JSON.parse(text);
    } catch (e) {
      return null;
    }
    if (!Array.isArray(value)) return null;
    const items = new Array(value.length);
    for (let i = 0; i < value.length; i++) {
      const v = value[i];
      if (!v || typeof v !== 'object' || Array.isArray(v)) return null;
      const fields = typeof v.input === 'string' || typeof v.encoded !== 'string' ? FULL : ENCODED_ONLY;
      const entry = {};
      for (const f of fields) {
        if (typeof v[f] !== 'string') return null;
        entry[f] = v[f];
      }
      if (!Object.prototype.hasOwnProperty.call(ACTIONS, entry.action) || Number.isNaN(Date.parse(entry.time))) return null;
      items[i] = make_item(entry);
    }
    return items;
  }

  let next_id = 1;

  function make_item(entry, raw) {
    return { id: next_id++, entry: entry || null, raw: entry ? null : raw, text: null, folded: null };
  }

  function item_json(item) {
    if (item.text === null) item.text = item.entry ? JSON.stringify(item.entry) : item.raw;
    return item.text;
  }

  // Keeping only the encoded text of existing entries. The items are
  // changed in place, so that every list that holds them (the thread, a
  // search's view, the Undo bar's steps) holds them changed, and their
  // stored and folded texts are made anew from what is left.
  function keep_encoded_only(item) {
    const e = item.entry;
    if (!e || encoded_only(e)) return false;
    item.entry = { time: e.time, action: e.action, encoded: encoded_text(e), map: e.map };
    item.text = null;
    item.folded = null;
    return true;
  }

  // How many of the items still keep a message.
  function count_with_message(items) {
    let n = 0;
    for (const item of items) if (item.entry && !encoded_only(item.entry)) n++;
    return n;
  }

  // Keeps only the encoded text of every entry of items and of what the
  // Undo steps hold; answers how many entries of items changed.
  function keep_encoded_only_all(items, steps) {
    let n = 0;
    for (const item of items) if (keep_encoded_only(item)) n++;
    for (const step of steps || []) for (const r of step.removed) keep_encoded_only(r.item);
    return n;
  }

  // The JSON text of the whole thread, as persist_thread takes it.
  function thread_json(items) {
    const parts = new Array(items.length);
    for (let i = 0; i < items.length; i++) parts[i] = item_json(items[i]);
    return '[' + parts.join(', ') + ']';
  }

  function pad(n) {
    return String(n).padStart(2, '0');
  }

  // Local date and time with the offset from UTC: "2025-03-01 14:05:09 UTC+01:00".
  function format_time(date) {
    const offset = -date.getTimezoneOffset();
    const sign = offset < 0 ? '-' : '+';
    const abs = Math.abs(offset);
    return date.getFullYear() + '-' + pad(date.getMonth() + 1) + '-' + pad(date.getDate()) + ' ' +
      pad(date.getHours()) + ':' + pad(date.getMinutes()) + ':' + pad(date.getSeconds()) +
      ' UTC' + sign + pad(Math.floor(abs / 60)) + ':' + pad(abs % 60);
  }

  // Short local time for the list: "14:05" today, else "2025-03-01 14:05".
  function short_time(date, now) {
    const hm = pad(date.getHours()) + ':' + pad(date.getMinutes());
    const same_day = date.getFullYear() === now.getFullYear() && date.getMonth() === now.getMonth() &&
      date.getDate() === now.getDate();
    return same_day ? hm : date.getFullYear() + '-' + pad(date.getMonth() + 1) + '-' + pad(date.getDate()) + ' ' + hm;
  }

  function indented(text) {
    return text.split(/\r\n|\n|\r/).map((line) => (line ? '    ' + line : '')).join('\n');
  }

  // The export text: a heading, then each item, oldest first.
  function export_text(items, now) {
    const lines = [t('export.title'), t('export.exported', { time: format_time(now), count: items.length }), ''];
    const message = t('export.message');
    const encoded_text = t('export.encoded_text');
    items.forEach((item, i) => {
      lines.push('---', '');
      const number = ordinal(i + 1);
      if (!item.entry) {
        lines.push(t('export.unknown', { number }), indented(item.raw), '');
        return;
      }
      const e = item.entry;
      const encode = e.action === 'encode';
      const form = encoded_only(e) ? 'encoded_only' : 'full';
      lines.push(t('export.heading.' + e.action + '.' + form, { number, time: format_time(new Date(e.time)), map: e.map }), '');
      if (encoded_only(e)) {
        lines.push(encoded_text, indented(e.encoded), '');
        lines.push(t('export.message_not_kept', { map: e.map }), '');
        return;
      }
      lines.push(encode ? message : encoded_text, indented(e.input), '');
      lines.push(encode ? encoded_text : message, indented(e.output), '');
    });
    if (!items.length) lines.push(t('export.empty'), '');
    return lines.join('\n');
  }

  // The names of an entry's buttons. They tell entries apart also when
  // several were made in the same minute: "Copy the output of entry 12,
  // encoded at 14:05". number counts from 1, oldest first, as the export does.
  // The entry itself gets a name of the same kind ("Entry 12, encoded at
  // 14:05"), so a list of entries is not read as its texts run together.
  function button_names(number, entry, when) {
    const params = { number: ordinal(number), when };
    if (!entry) {
      return { entry: t('entry_name.unknown.entry', params), copy: null, delete: t('entry_name.unknown.delete', params) };
    }
    const name = (what) => t('entry_name.' + entry.action + '.' + what, params);
    if (encoded_only(entry)) {
      return {
        entry: name('entry_encoded_only'), copy: name('copy_encoded'), delete: name('delete'), decode: name('decode'),
      };
    }
    return { entry: name('entry'), copy: name('copy_output'), delete: name('delete') };
  }

  // An entry's number as the language writes digits, without grouping.
  function ordinal(n) {
    return i18n.number(n, { useGrouping: false });
  }

  // Undo. What is deleted while the Undo bar shows is kept as a list of
  // steps, oldest first: {kind: 'delete' | 'clear', removed: [{item, index}]},
  // each index being the item's place in the thread just before its step,
  // in rising order. Entries added while the bar shows go at the end, after
  // every place kept in the steps, so undoing the steps from the last one
  // back gives every item its place again, before the added ones.

  // Takes the item at index out of items (changed in place).
  function delete_step(items, index) {
    const [item] = items.splice(index, 1);
    return { kind: 'delete', removed: [{ item, index }] };
  }

  // Takes every item out of items (changed in place).
  function clear_step(items) {
    const removed = items.map((item, index) => ({ item, index }));
    items.length = 0;
    return { kind: 'clear', removed };
  }

  // Puts back what the steps took out, the last step first (items is
  // changed in place); gives the items put back.
  function put_back(items, steps) {
    const back = [];
    for (let s = steps.length - 1; s >= 0; s--) {
      for (const { item, index } of steps[s].removed) {
        items.splice(Math.min(index, items.length), 0, item);
        back.push(item);
      }
    }
    return back;
  }

  // Items that arrive before the thread's first item (the stored thread,
  // read after a change) move every place kept in the steps on by n.
  function shift_steps(steps, n) {
    for (const step of steps) for (const r of step.removed) r.index += n;
  }

  // What the Undo bar says: "Entry deleted.", "3 entries deleted.",
  // "Thread cleared (12 entries).". After a Clear it counts the entries the
  // Clear took, as its question did; entries deleted before it are not
  // counted again, though Undo brings them back too.
  function undo_text(steps) {
    const removed = (list) => list.reduce((sum, step) => sum + step.removed.length, 0);
    const clears = steps.filter((step) => step.kind === 'clear');
    if (clears.length) return t('undo.cleared', { count: removed(clears) });
    const n = removed(steps);
    return n === 1 ? t('undo.entry_deleted') : t('undo.deleted', { count: n });
  }

  return {
    make_entry, make_encoded_entry, entry_for, encoded_only, encoded_text, keep_encoded_only_all, count_with_message,
    KEEPS, make_item, read_thread, thread_json, export_text, format_time, short_time, button_names,
    delete_step, clear_step, put_back, shift_steps, undo_text, ACTIONS,
  };
});
