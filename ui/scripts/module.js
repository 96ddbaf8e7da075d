// Every page script is one module, written as
//   (typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
//     'name', ['dependency', ...], function (dependency, ...) { ...; return api; });
// In the page, modules register by name on self.VestraneUI in the order the
// page loads them; a module whose dependency is not there stops with an error
// that names both, and the page shows it instead of starting half-way. Under
// Node (the unit tests) the dependencies are required from this folder.
(function (root) {
  'use strict';

  if (typeof module === 'object' && module.exports) {
    const path = require('path');
    module.exports = {
      node(mod) {
        return function define(name, deps, factory) {
          mod.exports = factory(...deps.map((d) => require(path.join(__dirname, d + '.js'))));
        };
      },
    };
    return;
  }

  const UI = (root.VestraneUI = root.VestraneUI || {});
  const broken = [];

  function fail(text) {
    broken.push(text);
    const show = () => {
      const alert = document.getElementById('status-alert');
      if (alert) alert.textContent = 'The page could not start: ' + broken.join(' ');
    };
    if (typeof document !== 'undefined') {
      if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', show);
      else show();
    }
    throw new Error(text);
  }

  UI.define = function define(name, deps, factory) {
    const missing = deps.filter((d) => !Object.prototype.hasOwnProperty.call(UI, d));
    if (missing.length) {
      fail('The script “' + name + '” needs “' + missing.join('”, “') + '”, which did not load.');
    }
    if (Object.prototype.hasOwnProperty.call(UI, name)) fail('The script “' + name + '” was loaded twice.');
    let api;
    try {
      api = factory(...deps.map((d) => UI[d]));
    } catch (e) {
      fail('The script “' + name + '” failed: ' + (e && e.message ? e.message : String(e)) + '.');
    }
    UI[name] = api;
  };
})(typeof self !== 'undefined' ? self : this);
