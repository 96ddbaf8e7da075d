// The page's call surface, run in the page's own world before any page
// script. window[config.name] holds one function per operation; each call
// hands the message {"id": n, "op": "<name>", "args": [...]} to the relay as
// a config.call_event DOM event (detail "<id>\n<message>") and returns a
// Promise, which the relay's config.reply_event (detail "<id>\n<reply>")
// settles: the reply [true, value] resolves it with the value, [false,
// "<failure>"] rejects it with an Error of that text. The object can be
// neither replaced nor changed by the page. It keeps its own references to
// what it uses, so a page script that runs later cannot swap them.
(function (config) {
  'use strict';
  var Event_ = CustomEvent;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var root = document;
  var pending = new Map();
  var last_id = 0;

  function settle(id, ok, value) {
    var waiting = pending.get(id);
    if (!waiting) return;
    pending.delete(id);
    if (ok) waiting.resolve(value); else waiting.reject(new Error(value));
  }

  function settle_text(id, text) {
    var answer;
    try { answer = JSON.parse(text); } catch (e) { answer = null; }
    if (!Array.isArray(answer) || answer.length !== 2) {
      settle(id, false, 'The program\'s answer could not be read.');
      return;
    }
    settle(id, answer[0] === true, answer[1]);
  }

  root.addEventListener(config.reply_event, function (event) {
    var detail = event.detail;
    if (typeof detail !== 'string') return;
    var cut = detail.indexOf('\n');
    if (cut < 1) return;
    settle_text(Number(detail.slice(0, cut)), detail.slice(cut + 1));
  });

  function call(op, args) {
    return new Promise(function (resolve, reject) {
      var id = ++last_id;
      pending.set(id, {resolve: resolve, reject: reject});
      try {
        var message = JSON.stringify({id: id, op: op, args: args});
        dispatch.call(root, new Event_(config.call_event, {detail: id + '\n' + message}));
      } catch (e) {
        pending.delete(id);
        reject(e instanceof Error ? e : new Error(String(e)));
      }
    });
  }

  var api = {};
  config.operations.forEach(function (op) {
    api[op] = function () { return call(op, Array.prototype.slice.call(arguments)); };
  });
  Object.freeze(api);
  Object.defineProperty(window, config.name, {value: api, writable: false,
      configurable: false, enumerable: true});
})
