// Files dragged over the window. A map file may be dropped anywhere on the
// window (a drop the pointer refused elsewhere would pass in silence); the
// map panel shows that it is where the file goes. Every file drag is taken
// by the page (preventDefault), so a drop never navigates. A drag from
// another program shows WebKit's page only its address types
// (text/uri-list), and its drop neither files nor addresses: the kit then
// tells the page the dropped names itself (the 'vestrane-drop' event).
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'drops', ['dom', 'wording', 'i18n'], function (dom, wording, i18n) {
  'use strict';
  const { on } = dom;

  // ports: {map (the map panel: dropping(shown)),
  //         asking() -> bool (a question is open), alarm(text), load()}
  function create(ports) {
    const { map } = ports;
    let depth = 0;
    let dom_drop_at = -Infinity; // when the page's own drop last named the files

    function file_drag(event) {
      const types = event.dataTransfer && event.dataTransfer.types;
      return !!types && ['Files', 'text/uri-list'].some((type) => Array.prototype.indexOf.call(types, type) >= 0);
    }

    function dropped(names) {
      depth = 0;
      map.dropping(false);
      if (ports.asking()) return ports.alarm(i18n.t('drop.question_open'));
      const verdict = wording.drop_verdict(names);
      if (verdict === 'map') return ports.load();
      return ports.alarm(verdict);
    }

    on(document, 'dragenter', (event) => {
      if (!file_drag(event)) return;
      event.preventDefault();
      depth++;
      map.dropping(true);
    });
    on(document, 'dragover', (event) => {
      if (!file_drag(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
    });
    on(document, 'dragleave', (event) => {
      if (!file_drag(event)) return;
      depth = Math.max(0, depth - 1);
      if (depth === 0) map.dropping(false);
    });
    on(document, 'drop', (event) => {
      if (!file_drag(event)) return;
      event.preventDefault();
      const files = Array.from(event.dataTransfer.files || [], (f) => f.name);
      if (files.length === 0) {
        // Named by the kit's event, which may come before or after this one.
        depth = 0;
        map.dropping(false);
        return;
      }
      dom_drop_at = Date.now();
      dropped(files);
    });
    on(document, 'vestrane-drop', (event) => {
      if (Date.now() - dom_drop_at < 2000) return; // that drop was handled already
      const detail = event.detail || {};
      const names = Array.isArray(detail.names) ? detail.names.map(String) : [];
      dropped(names);
    });
  }

  return { create };
});
