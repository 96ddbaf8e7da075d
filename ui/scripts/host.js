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

  // The file dialogs are the program's, which names them in English: their
  // titles and file types in the page's language, keyed by the English words
  // (the English catalogue has the program's own).
  const DIALOG_KEYS = ['dialog.load_map', 'dialog.save_map', 'dialog.save_card', 'dialog.export_thread',
    'dialog.encode_file', 'dialog.decode_file', 'dialog.save_encoded', 'dialog.save_decoded',
    'dialog.text_files', 'dialog.json_files', 'dialog.svg_files'];

  function dialog_texts() {
    const english = i18n.catalogue(i18n.FALLBACK).messages;
    const texts = {};
    for (const key of DIALOG_KEYS) texts[english[key]] = i18n.t(key);
    return texts;
  }

  // Tells the window the dialogs' words for the page's language now; a
  // program that does not take them keeps its English.
  function tell_dialog_texts() {
    return call('dialog_texts', dialog_texts());
  }

  return { call, report, DIALOG_KEYS, dialog_texts, tell_dialog_texts };
});
