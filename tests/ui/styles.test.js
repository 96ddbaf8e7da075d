// The styles lay the page out by the direction of its language: logical
// properties only, so that a right-to-left page mirrors whole. A physical
// left or right (a property, a value, or a shorthand of four sides that
// differ left and right) would keep its side in a mirrored page.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const STYLES = path.join(__dirname, '..', '..', 'ui', 'styles');

// Each declaration of a style sheet, comments left out: [line, property, value].
function declarations(css) {
  const out = [];
  const text = css.replace(/\/\*[\s\S]*?\*\//g, (c) => c.replace(/[^\n]/g, ' '));
  for (const m of text.matchAll(/([a-z-]+)\s*:\s*([^;{}]+);/g)) {
    out.push([text.slice(0, m.index).split('\n').length, m[1], m[2].trim()]);
  }
  return out;
}

// The declarations that name a physical side.
function physical(css) {
  const found = [];
  for (const [line, property, value] of declarations(css)) {
    const sides = value.split(/\s+(?![^(]*\))/);
    const four_differ = /^(margin|padding|inset|border-width|border-color|border-style|border-radius)$/.test(property) &&
      sides.length === 4 && sides[1] !== sides[3];
    if (/(^|-)(left|right)(-|$)/.test(property) || /\b(left|right)\b/.test(value) || four_differ ||
        /^float$|^clear$/.test(property)) {
      found.push(line + ': ' + property + ': ' + value);
    }
  }
  return found;
}

test('the styles name no physical left or right', () => {
  const sheets = fs.readdirSync(STYLES).filter((f) => f.endsWith('.css'));
  assert.ok(sheets.length >= 5);
  for (const sheet of sheets) {
    assert.deepEqual(physical(fs.readFileSync(path.join(STYLES, sheet), 'utf8')), [], sheet);
  }
});

test('the check finds each kind of physical side', () => {
  const cases = [
    ['.a { margin-left: 4px; }', 1], ['.a { right: 0; }', 1], ['.a { text-align: right; }', 1],
    ['.a { padding: 0 8px 0 0; }', 1], ['.a { border-radius: 0 4px 4px 0; }', 1], ['.a { float: left; }', 1],
    ['.a { margin-inline-start: 4px; inset-inline-end: 0; text-align: end; padding: 0 8px; }', 0],
    ['/* the left column */ .a { padding: 1px 2px 3px 2px; }', 0],
  ];
  for (const [css, n] of cases) assert.equal(physical(css).length, n, css);
});
