// The one place that calls the host (window.vestrane) and classifies what
// comes back: a result, an error reply (see replies.js) or a failed call
// (the host's promise was rejected, or the host is not there at all).
//   call(op, ...args) -> Promise<{kind: "result", value}
//                              | {kind: "error", message}
//                              | {kind: "failed", message}>
// It never rejects.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'host', ['replies', 'i18n'], function (replies, i18n) {
  'use strict';
  const { classify } = replies;
  const root = self;

  async function call(op, ...args) {
    const host = root.vestrane;
    if (!host) return { kind: 'failed', message: i18n.t('host.not_connected') };
    if (typeof host[op] !== 'function') {
      return { kind: 'failed', message: i18n.t('host.not_offered', { operation: op }) };
    }
    let value;
    try {
      value = await host[op](...args);
    } catch (e) {
      const message = e && typeof e.message === 'string' && e.message ? e.message : String(e);
      return { kind: 'failed', message };
    }
    return classify(op, value);
  }

  // The JSON report of one of the program's added operations (last_save,
  // last_thread_load, view_settings): the object it tells, or null when the
  // call fails, the program does not offer it, or the reply cannot be read.
  async function report(op) {
    const reply = await call(op);
    if (reply.kind !== 'result' || typeof reply.value !== 'string') return null;
    try {
      const value = JSON.parse(reply.value);
      return value && typeof value === 'object' ? value : null;
    } catch (e) {
      return null;
    }
  }

  return { call, report };
});
