// The order-preserving reader: the page's map order rests on it.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { read_json, map_entries, code_label } = require('../../ui/scripts/json_text.js');

test('map entries keep the text order, digits included', () => {
  const entries = map_entries('{"A": "xk", "B": "7qp", "0": "ab", "9": "zz1"}');
  assert.deepEqual(entries.map((e) => e.key), ['A', 'B', '0', '9']);
  assert.deepEqual(entries.map((e) => code_label(e.code)), ['xk', '7qp', 'ab', 'zz1']);
});

test('a repeated key keeps its first place and its last value', () => {
  const entries = map_entries('{"A": "aa", "B": "bb", "A": "cc"}');
  assert.deepEqual(entries.map((e) => [e.key, e.code.value]), [['A', 'cc'], ['B', 'bb']]);
});

test('values of every kind are read, with their source text', () => {
  const cases = [
    ['"x\\u00e9\\n"', 'string', 'xé\n'],
    ['-12.5e+3', 'number'],
    ['12345678901234567890123', 'number'],
    ['NaN', 'number'], ['Infinity', 'number'], ['-Infinity', 'number'],
    ['true', 'true'], ['false', 'false'], ['null', 'null'],
    ['[1, [2], {"a": 3}]', 'array'],
    ['{}', 'object'],
  ];
  for (const [text, kind, value] of cases) {
    const node = read_json(' \t\r\n' + text + '\n');
    assert.equal(node.kind, kind, text);
    assert.equal(node.raw, text, text);
    if (value !== undefined) assert.equal(node.value, value);
  }
});

test('codes that are not text are shown as their JSON', () => {
  const entries = map_entries('{"A": 12, "B": null, "C": ["x"], "D": {"0": 1, "a": 2}}');
  assert.deepEqual(entries.map((e) => code_label(e.code)), ['12', 'null', '["x"]', '{"0": 1, "a": 2}']);
});

test('texts that are not JSON are refused', () => {
  for (const text of ['', '   ', '{', '{"A": "x",}', "{'A': 'x'}", '{"A": "x"} x', '\ufeff{}', '"a\u0001"',
    '"\\x"', '01', '[1 2]', '{"A" "x"}', '"\\u12"']) {
    assert.throws(() => read_json(text), undefined, JSON.stringify(text));
  }
});

test('only an object is a map', () => {
  for (const text of ['[]', '"A"', '5', 'null', 'not json']) assert.equal(map_entries(text), null, text);
  assert.deepEqual(map_entries('{}'), []);
});
