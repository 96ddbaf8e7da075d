// The status bar: one line for what just happened (polite) or went wrong
// (an alert, announced at once), the busy signs, and the shortcuts
// popover, which Esc and a click elsewhere close.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'status_panel', ['dom'], function (dom) {
  'use strict';
  const { on, parts } = dom;

  // The busy indicator appears only for calls that take longer than this.
  const BUSY_DELAY_MS = 150;

  // A busy sign that shows `label` while promises run longer than a moment
  // (busy(label, promise) resolves as the promise does; busy(label, promise,
  // 0) shows it at once), and marks `marks` busy for assistive technology
  // meanwhile.
  function busy_sign(sign, text, marks) {
    const state = { label: null, count: 0 };
    function draw() {
      sign.hidden = !state.label;
      if (state.label) text.textContent = state.label;
      if (!marks) return;
      if (state.label) marks.setAttribute('aria-busy', 'true');
      else marks.removeAttribute('aria-busy');
    }
    return async (label, promise, delay = BUSY_DELAY_MS) => {
      state.count++;
      const show = () => { state.label = label; draw(); };
      const timer = delay > 0 ? setTimeout(show, delay) : (show(), null);
      try {
        return await promise;
      } finally {
        clearTimeout(timer);
        if (--state.count === 0 && state.label) { state.label = null; draw(); }
      }
    };
  }

  // root: the status bar; output_root: the message panel, whose busy sign
  // stands beside the output while it converts.
  function create(root, output_root) {
    const el = Object.assign(parts(root, ['status', 'status-alert', 'shortcuts', 'status-busy', 'status-busy-text']),
      parts(output_root, ['busy', 'busy-text', 'output']));
    el.alert = el.status_alert;
    const state = { text: '', alarm: false };
    let frame = 0;

    // Each message goes in as an element of its own: the accessibility tree
    // then reports a child added to the live region, which screen readers
    // announce (a changed text alone is not reported by every web engine).
    function show(node, text) {
      // Names and English from outside stand in it as isolated islands.
      node.replaceChildren(...(text ? [dom.el('div', { class: 'status-text' }, dom.isolated_nodes(text))] : []));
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

    on(document, 'keydown', (event) => {
      if (event.key === 'Escape' && el.shortcuts.open) {
        el.shortcuts.open = false;
        el.shortcuts.querySelector('summary').focus();
      }
    });
    // The web engine exposes a disclosure's summary as an unknown object:
    // it is marked a button that tells whether the list is open.
    on(el.shortcuts, 'toggle', () => {
      el.shortcuts.querySelector('summary').setAttribute('aria-expanded', String(el.shortcuts.open));
    });
    on(document, 'pointerdown', (event) => {
      if (el.shortcuts.open && !el.shortcuts.contains(event.target)) el.shortcuts.open = false;
    });

    return {
      say(text) { state.text = text; state.alarm = false; update(); },
      alarm(text) { state.text = text; state.alarm = true; update(); },
      // For the map's and the thread's files: in the status bar.
      busy: busy_sign(el.status_busy, el.status_busy_text, null),
      // For conversions: beside the output, which it marks busy.
      busy_output: busy_sign(el.busy, el.busy_text, el.output),
    };
  }

  return { create };
});
