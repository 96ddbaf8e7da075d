// Every pair of colours the page puts together meets WCAG AA, in both themes:
// 4.5:1 for text, 3:1 for outlines, focus rings and the decorative arrow.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const css = fs.readFileSync(path.join(__dirname, '../../ui/styles/theme.css'), 'utf8');

function tokens(block) {
  const out = {};
  for (const m of block.matchAll(/--([a-z-]+):\s*(#[0-9a-fA-F]{6})\s*;/g)) out[m[1]] = m[2];
  return out;
}
const dark = tokens(css.slice(0, css.indexOf('@media')));
const light = { ...dark, ...tokens(css.slice(css.indexOf('@media'))) };

function luminance(hex) {
  const c = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255)
    .map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}
function ratio(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

const TEXT = 4.5;
const UI = 3;
const PAIRS = [
  ...['bg', 'panel', 'panel-raised', 'cell', 'field', 'piece-a', 'piece-b'].map((bg) => ['text', bg, TEXT]),
  ...['bg', 'panel', 'panel-raised', 'cell', 'field'].map((bg) => ['muted', bg, TEXT]),
  ['accent', 'panel', TEXT], ['accent', 'panel-raised', TEXT],
  ['key', 'cell', TEXT], ['code', 'cell', TEXT], ['text', 'lit', TEXT], ['key', 'lit', TEXT], ['code', 'lit', TEXT], ['arrow', 'cell', UI],
  ['button-text', 'button', TEXT], ['button-text', 'button-hover', TEXT], ['danger', 'button', TEXT],
  ['primary-text', 'primary', TEXT], ['primary-text', 'primary-hover', TEXT], ['primary-text', 'accent', TEXT],
  ['danger', 'panel', TEXT], ['danger', 'danger-bg', TEXT],
  ['warn', 'panel', TEXT], ['warn', 'warn-bg', TEXT], ['panel', 'warn', TEXT], ['ok', 'panel', TEXT],
  ['piece-active-text', 'piece-active', TEXT],
  ['selection-text', 'selection', TEXT],
  // A selection must show on every shading of the codes it may cover.
  ...['piece-a', 'piece-b', 'lit', 'field', 'panel'].map((bg) => ['selection', bg, UI]),
  ['focus', 'panel', UI], ['focus', 'bg', UI], ['focus', 'field', UI],
  ['field-border', 'field', UI], ['field-border', 'panel', UI], ['button-border', 'panel', UI],
  ['warn', 'cell', UI], ['primary', 'panel', UI],
];

for (const [name, theme] of [['dark', dark], ['light', light]]) {
  test(name + ' theme meets WCAG AA contrast', () => {
    const low = [];
    for (const [fg, bg, min] of PAIRS) {
      assert.ok(theme[fg] && theme[bg], 'missing token ' + fg + ' or ' + bg);
      const r = ratio(theme[fg], theme[bg]);
      if (r < min) low.push(fg + ' on ' + bg + ': ' + r.toFixed(2) + ' < ' + min);
    }
    assert.deepEqual(low, []);
  });
}
