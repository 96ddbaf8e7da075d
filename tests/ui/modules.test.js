// Every page script is one module of the same wrapper, and the page loads
// each after what it needs; a missing dependency stops with a clear error.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const UI = path.join(__dirname, '..', '..', 'ui');
const WRAPPER = "(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(";

function modules() {
  const found = new Map();
  for (const file of fs.readdirSync(path.join(UI, 'scripts'))) {
    if (file === 'module.js' || !file.endsWith('.js')) continue;
    const text = fs.readFileSync(path.join(UI, 'scripts', file), 'utf8');
    assert.ok(text.includes(WRAPPER), file + ' uses the module wrapper');
    const m = text.slice(text.indexOf(WRAPPER) + WRAPPER.length).match(/^\s*'([a-z0-9_]+)',\s*\[([^\]]*)\]/);
    assert.ok(m, file + ' names itself and its dependencies');
    assert.equal(m[1] + '.js', file, 'a module is named as its file');
    found.set(m[1], m[2].split(',').map((d) => d.trim().replace(/'/g, '')).filter(Boolean));
  }
  return found;
}

test('the page loads every script once, each after its dependencies', () => {
  const html = fs.readFileSync(path.join(UI, 'index.html'), 'utf8');
  const order = [...html.matchAll(/<script defer src="scripts\/([a-z0-9_]+)\.js"><\/script>/g)].map((m) => m[1]);
  assert.equal(order[0], 'module');
  const all = modules();
  assert.deepEqual([...order.slice(1)].sort(), [...all.keys()].sort());
  order.slice(1).forEach((name, i) => {
    for (const dep of all.get(name)) assert.ok(order.indexOf(dep) > 0 && order.indexOf(dep) < i + 1, name + ' after ' + dep);
  });
});

test('in the page, a module whose dependency did not load stops with an error naming both', () => {
  const context = { self: {} };
  vm.runInNewContext(fs.readFileSync(path.join(UI, 'scripts', 'module.js'), 'utf8'), context);
  const define = context.self.VestraneUI.define;
  define('a', [], () => ({ one: 1 }));
  define('b', ['a'], (a) => ({ two: a.one + 1 }));
  assert.equal(context.self.VestraneUI.b.two, 2);
  assert.throws(() => define('c', ['a', 'missing'], () => ({})), /“c” needs “missing”, which did not load/);
  assert.throws(() => define('d', [], () => { throw new Error('boom'); }), /“d” failed: boom/);
  assert.equal('c' in context.self.VestraneUI, false);
});
