// Reading JSON text without losing its order.
//
// JSON.parse puts integer-like member names ("0" to "9") before all others,
// and a map's member order is part of the map. read_json() walks the text
// itself and returns a tree of nodes that keep the text's order and each
// value's own source text (raw), so a value can be passed on unchanged.
// It reads what the back end writes: standard JSON plus the number words
// NaN, Infinity and -Infinity. A member name that occurs twice keeps its
// first place and takes its last value, as the back end reads it.
//
// Node kinds: "object" (entries: [{key, value}]), "array" (items),
// "string" (value), "number", "true", "false", "null"; every node has raw.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'json_text', [], function () {
  'use strict';

  const NUMBER = /-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?/y;
  const WORDS = ['true', 'false', 'null', 'NaN', 'Infinity', '-Infinity'];
  // The back end's own limit (MAX_DEPTH in app/json/json.h): a value may
  // hold at most this many arrays and objects inside one another, so that
  // what one side reads the other reads too (a unit test compares the two).
  const MAX_DEPTH = 1000;

  class JsonTextError extends Error {}

  function read_json(text) {
    if (typeof text !== 'string') throw new JsonTextError('not a text');
    const reader = { text, pos: 0 };
    skip_space(reader);
    const node = read_value(reader, 0);
    skip_space(reader);
    if (reader.pos !== text.length) fail(reader, 'text after the value');
    return node;
  }

  function fail(reader, what) {
    throw new JsonTextError(what + ' at position ' + reader.pos);
  }

  function skip_space(reader) {
    const t = reader.text;
    while (reader.pos < t.length) {
      const c = t.charCodeAt(reader.pos);
      if (c !== 0x20 && c !== 0x09 && c !== 0x0a && c !== 0x0d) break;
      reader.pos++;
    }
  }

  // depth: how many arrays and objects hold this value.
  function read_value(reader, depth) {
    const t = reader.text;
    const start = reader.pos;
    const c = t[start];
    if ((c === '{' || c === '[') && depth >= MAX_DEPTH) {
      fail(reader, 'nesting deeper than ' + MAX_DEPTH + ' arrays and objects');
    }
    if (c === '{') return read_object(reader, depth);
    if (c === '[') return read_array(reader, depth);
    if (c === '"') {
      const raw = read_string_raw(reader);
      return { kind: 'string', value: JSON.parse(raw), raw };
    }
    for (const word of WORDS) {
      if (t.startsWith(word, start)) {
        reader.pos = start + word.length;
        const kind = word === 'true' || word === 'false' || word === 'null' ? word : 'number';
        return { kind, raw: word };
      }
    }
    NUMBER.lastIndex = start;
    const m = NUMBER.exec(t);
    if (m && m[0].length > 0) {
      reader.pos = start + m[0].length;
      return { kind: 'number', raw: m[0] };
    }
    fail(reader, c === undefined ? 'unexpected end' : 'unexpected character');
  }

  // Returns the string's source text, quotes included; JSON.parse decodes it.
  function read_string_raw(reader) {
    const t = reader.text;
    const start = reader.pos;
    let i = start + 1;
    while (i < t.length) {
      const c = t.charCodeAt(i);
      if (c === 0x22) {
        reader.pos = i + 1;
        return t.slice(start, i + 1);
      }
      if (c < 0x20) { reader.pos = i; fail(reader, 'control character in a string'); }
      if (c === 0x5c) {
        const e = t[i + 1];
        if (e === 'u') {
          if (!/^[0-9a-fA-F]{4}$/.test(t.slice(i + 2, i + 6))) { reader.pos = i; fail(reader, 'bad escape'); }
          i += 6;
          continue;
        }
        if (e === undefined || '"\\/bfnrt'.indexOf(e) < 0) { reader.pos = i; fail(reader, 'bad escape'); }
        i += 2;
        continue;
      }
      i++;
    }
    reader.pos = t.length;
    fail(reader, 'unterminated string');
  }

  function read_object(reader, depth) {
    const t = reader.text;
    const start = reader.pos;
    reader.pos++;
    const entries = [];
    const index = new Map();
    skip_space(reader);
    if (t[reader.pos] === '}') {
      reader.pos++;
      return { kind: 'object', entries, raw: t.slice(start, reader.pos) };
    }
    for (;;) {
      skip_space(reader);
      if (t[reader.pos] !== '"') fail(reader, 'expected a member name');
      const key = JSON.parse(read_string_raw(reader));
      skip_space(reader);
      if (t[reader.pos] !== ':') fail(reader, 'expected ":"');
      reader.pos++;
      skip_space(reader);
      const value = read_value(reader, depth + 1);
      if (index.has(key)) entries[index.get(key)].value = value;
      else { index.set(key, entries.length); entries.push({ key, value }); }
      skip_space(reader);
      const c = t[reader.pos];
      reader.pos++;
      if (c === '}') break;
      if (c !== ',') { reader.pos--; fail(reader, 'expected "," or "}"'); }
    }
    return { kind: 'object', entries, raw: t.slice(start, reader.pos) };
  }

  function read_array(reader, depth) {
    const t = reader.text;
    const start = reader.pos;
    reader.pos++;
    const items = [];
    skip_space(reader);
    if (t[reader.pos] === ']') {
      reader.pos++;
      return { kind: 'array', items, raw: t.slice(start, reader.pos) };
    }
    for (;;) {
      skip_space(reader);
      items.push(read_value(reader, depth + 1));
      skip_space(reader);
      const c = t[reader.pos];
      reader.pos++;
      if (c === ']') break;
      if (c !== ',') { reader.pos--; fail(reader, 'expected "," or "]"'); }
    }
    return { kind: 'array', items, raw: t.slice(start, reader.pos) };
  }

  // The entries of a map text in the text's order: [{key, code}] where code
  // is a node. Returns null when the text is no JSON object.
  function map_entries(map_text) {
    let node;
    try {
      node = read_json(map_text);
    } catch (e) {
      return null;
    }
    return node.kind === 'object' ? node.entries.map((e) => ({ key: e.key, code: e.value })) : null;
  }

  // How a code is shown: a text code as itself, any other value as its JSON.
  function code_label(code) {
    return code.kind === 'string' ? code.value : code.raw;
  }

  return { read_json, map_entries, code_label, JsonTextError, MAX_DEPTH };
});
