// The status bar: one line for what just happened (polite) or went wrong
// (an alert, announced at once), the busy indicator, and the shortcuts
// popover, which Esc and a click elsewhere close.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'status_panel', ['dom'], function (dom) {
  'use strict';
  const { on, parts } = dom;

  // The busy indicator appears only for calls that take longer than this.
  const BUSY_DELAY_MS = 150;

  // root: the status bar; busy_root: where the busy sign and the output it
  // marks busy live (the message panel).
  function create(root, busy_root) {
    const el = Object.assign(parts(root, ['status', 'status-alert', 'shortcuts']), parts(busy_root, ['busy', 'busy-text', 'output']));
    el.alert = el.status_alert;
    const state = { text: '', alarm: false, busy: null, busy_count: 0 };
    let frame = 0;

    // Each message goes in as an element of its own: the accessibility tree
    // then reports a child added to the live region, which screen readers
    // announce (a changed text alone is not reported by every web engine).
    function show(node, text) {
      node.replaceChildren(...(text ? [dom.el('div', { class: 'status-text', text })] : []));
    }

    function update() {
      el.status.hidden = state.alarm;
      el.alert.hidden = !state.alarm;
      if (state.alarm) {
        show(el.status, '');
        // Shown a frame later, so the same message is announced again.
        show(el.alert, '');
        cancelAnimationFrame(frame);
        const text = state.text;
        frame = requestAnimationFrame(() => show(el.alert, text));
      } else {
        show(el.alert, '');
        show(el.status, state.text);
      }
    }

    function update_busy() {
      el.busy.hidden = !state.busy;
      if (state.busy) el.busy_text.textContent = state.busy;
      if (state.busy) el.output.setAttribute('aria-busy', 'true');
      else el.output.removeAttribute('aria-busy');
    }

    // Shows the busy label while `promise` runs longer than a moment.
    async function busy(label, promise) {
      state.busy_count++;
      const timer = setTimeout(() => { state.busy = label; update_busy(); }, BUSY_DELAY_MS);
      try {
        return await promise;
      } finally {
        clearTimeout(timer);
        if (--state.busy_count === 0 && state.busy) { state.busy = null; update_busy(); }
      }
    }

    on(document, 'keydown', (event) => {
      if (event.key === 'Escape' && el.shortcuts.open) {
        el.shortcuts.open = false;
        el.shortcuts.querySelector('summary').focus();
      }
    });
    on(document, 'pointerdown', (event) => {
      if (el.shortcuts.open && !el.shortcuts.contains(event.target)) el.shortcuts.open = false;
    });

    return {
      say(text) { state.text = text; state.alarm = false; update(); },
      alarm(text) { state.text = text; state.alarm = true; update(); },
      busy,
    };
  }

  return { create };
});
