// Thread privacy: the dialog with the setting "Keep in the thread" (the
// message and its result, or the encoded text only) and the offer to keep
// only the encoded text of the entries already in the thread. A modal
// dialog like Help: Esc or Close shuts it, and the focus goes back to where
// it was when it opened.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'privacy_panel', ['dom', 'i18n'], function (dom, i18n) {
  'use strict';
  const { on, parts, set_text } = dom;

  // root: the dialog element; ports: {chosen(keeps) (the user picked 'all'
  // or 'encoded'), with_message() -> how many entries still keep a message,
  // convert() (asks, then keeps only the encoded text of those entries)}.
  function create(root, ports) {
    const $ = parts(root, ['privacy-close', 'keeps-all', 'keeps-encoded', 'privacy-count', 'convert-thread']);
    let keeps = 'all';

    function show() {
      $.keeps_all.checked = keeps === 'all';
      $.keeps_encoded.checked = keeps === 'encoded';
      const n = ports.with_message();
      $.convert_thread.disabled = n === 0;
      set_text($.privacy_count, n === 0 ? i18n.t('privacy.none_keep') : i18n.t('privacy.some_keep', { count: n }));
    }

    function open() {
      if (root.open) return;
      show();
      dom.open_modal(root, keeps === 'encoded' ? $.keeps_encoded : $.keeps_all);
    }

    for (const radio of [$.keeps_all, $.keeps_encoded]) {
      on(radio, 'change', () => {
        if (!radio.checked) return;
        keeps = radio.value;
        ports.chosen(keeps);
      });
    }
    on($.privacy_close, 'click', () => root.close());
    on($.convert_thread, 'click', async () => {
      await ports.convert();
      if (!root.open) return;
      show();
      // The button is disabled once nothing is left to change: the focus
      // stays in the dialog.
      if ($.convert_thread.disabled && !root.contains(document.activeElement)) $.privacy_close.focus();
    });

    return {
      open,
      // The setting as remembered (at start) or changed elsewhere.
      set_keeps(value) {
        keeps = value === 'encoded' ? 'encoded' : 'all';
        if (root.open) show();
      },
      keeps: () => keeps,
      is_open: () => root.open,
    };
  }

  return { create };
});
