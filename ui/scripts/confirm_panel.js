// The one question dialog: a title, a text and two or three answers.
// ask() resolves with true (the main answer), 'other' (the third, when there
// is one) or false (cancel, Esc); asking again answers the open question false.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'confirm_panel', ['dom'], function (dom) {
  'use strict';
  const { on, parts } = dom;

  // A key pressed within this long of an answer (the second of a double
  // press, a held key) is a stray, kept from the box the focus fell back to.
  const CLOSING_MS = 500;

  // root: the dialog element; fallback: where the focus goes after an answer
  // when the control that had it is gone (a text box).
  function create(root, fallback) {
    const found = parts(root, ['confirm-title', 'confirm-text', 'confirm-ok', 'confirm-cancel', 'confirm-other']);
    const el = {
      dialog: root, title: found.confirm_title, text: found.confirm_text,
      ok: found.confirm_ok, cancel: found.confirm_cancel, other: found.confirm_other,
    };
    let resolve_open = null;
    let answered_at = -Infinity;

    function answer(value) {
      const resolve = resolve_open;
      if (!resolve) return;
      resolve_open = null;
      answered_at = performance.now();
      if (el.dialog.open) el.dialog.close();
      resolve(value);
    }

    on(el.ok, 'click', () => answer(true));
    on(el.cancel, 'click', () => answer(false));
    on(el.other, 'click', () => answer('other'));
    on(el.dialog, 'cancel', (event) => { event.preventDefault(); answer(false); });
    if (fallback) {
      on(fallback, 'keydown', (event) => {
        if (performance.now() - answered_at < CLOSING_MS) event.preventDefault();
      });
    }

    // {title, text, ok, cancel, other?, danger?, focus_after?}: focus_after
    // is where the focus goes when the question is answered (by default the
    // control that had it, or the message box when that is gone).
    function ask(q) {
      answer(false);
      el.title.textContent = q.title;
      el.text.textContent = q.text;
      el.ok.textContent = q.ok;
      el.ok.classList.toggle('danger-solid', !!q.danger);
      el.ok.classList.toggle('primary', !q.danger);
      el.cancel.textContent = q.cancel;
      el.other.hidden = !q.other;
      el.other.textContent = q.other || '';
      const back_to = document.activeElement;
      el.dialog.showModal();
      el.cancel.focus();
      return new Promise((resolve) => {
        resolve_open = (value) => {
          const target = typeof q.focus_after === 'function' ? q.focus_after(value) : null;
          const to = target || (back_to && back_to.isConnected && !back_to.disabled ? back_to : fallback);
          if (to && to.focus) to.focus();
          resolve(value);
        };
      });
    }

    return { ask, is_open: () => el.dialog.open };
  }

  return { create };
});
