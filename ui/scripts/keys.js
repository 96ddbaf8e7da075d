// The page's keyboard shortcuts and its zoom. ⌘ stands for Ctrl on macOS,
// and the shortcut list says so.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'keys', ['dom', 'i18n'], function (dom, i18n) {
  'use strict';
  const { on } = dom;

  const ZOOMS = [0.5, 0.67, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2];
  const HOME = ZOOMS.indexOf(1);

  // ports: {asking() -> bool (a question is open: it takes the keys),
  //         run(action), copy(), undo() -> bool (something was undone),
  //         find() (the thread's search),
  //         new_map(), load_map(), save_map(), save_card(), print_key(),
  //         close() (as the window's close does), help() (F1), zoom(factor) -> Promise<bool>,
  //         say(text), alarm(text)}
  function create(ports) {
    const mac = /Mac|iPhone|iPad/.test(navigator.platform || '');
    if (mac) i18n.use_system_keys({ 'key.ctrl': '⌘' });
    let zoom = HOME;

    // The window zooms the page (the web engine's zoom), so the page is laid
    // out anew for its new size in CSS pixels.
    async function set_zoom(step) {
      zoom = step === 0 ? HOME : Math.min(ZOOMS.length - 1, Math.max(0, zoom + step));
      const percent = i18n.percent(ZOOMS[zoom]);
      if (await ports.zoom(ZOOMS[zoom])) ports.say(i18n.t('zoom.done', { percent }));
      else ports.alarm(i18n.t('zoom.failed', { percent }));
    }

    const ZOOM_KEYS = { '+': 1, '=': 1, '-': -1, '_': -1, '0': 0 };

    on(document, 'keydown', (event) => {
      const mod = (mac ? event.metaKey : event.ctrlKey) && !event.altKey;
      // Zoom works with a question or dialog open too: it changes nothing but the
      // size of what is read.
      if (mod && event.key in ZOOM_KEYS) {
        event.preventDefault();
        set_zoom(ZOOM_KEYS[event.key]);
        return;
      }
      if (ports.asking()) return;
      if (event.key === 'F1' && !event.ctrlKey && !event.metaKey && !event.altKey && !event.shiftKey) {
        event.preventDefault();
        ports.help();
        return;
      }
      if (!mod) return;
      const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
      const map_key = !event.shiftKey && { n: 'new_map', o: 'load_map', s: 'save_map', p: 'print_key', w: 'close' }[key];
      if (map_key) {
        event.preventDefault();
        ports[map_key]();
      } else if (!event.shiftKey && key === 'f') {
        event.preventDefault();
        ports.find();
      } else if (event.shiftKey && key === 's') {
        event.preventDefault();
        ports.save_card();
      } else if (event.key === 'Enter') {
        event.preventDefault();
        ports.run(event.shiftKey ? 'decode' : 'encode');
      } else if (event.shiftKey && key === 'c') {
        event.preventDefault();
        ports.copy();
      } else if (key === 'z' && !event.shiftKey && !(event.target.closest && event.target.closest('textarea, input:not([type="checkbox"])'))) {
        // Ctrl+Z outside the text boxes undoes the thread's last Delete or Clear.
        if (ports.undo()) event.preventDefault();
      }
    });

    // The zoom kept from an earlier run: the nearest step, set without a word.
    async function restore_zoom(percent) {
      const want = percent / 100;
      zoom = ZOOMS.reduce((best, z, i) => (Math.abs(z - want) < Math.abs(ZOOMS[best] - want) ? i : best), HOME);
      if (zoom !== HOME) await ports.zoom(ZOOMS[zoom]);
    }

    return { set_zoom, restore_zoom };
  }

  return { create };
});
