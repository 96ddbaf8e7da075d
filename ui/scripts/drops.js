// Files dragged over the window. The map panel shows where a map file can be
// dropped, and only there does the pointer say so. Every file drag is taken
// by the page (preventDefault), so a drop never navigates. A drag from
// another program shows WebKit's page only its address types
// (text/uri-list), and its drop neither files nor addresses: the kit then
// tells the page the dropped names itself (the 'vestrane-drop' event).
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'drops', ['dom', 'wording'], function (dom, wording) {
  'use strict';
  const { on } = dom;

  // ports: {map (the map panel: contains(node), dropping(shown)),
  //         asking() -> bool (a question is open), alarm(text), load()}
  function create(ports) {
    const { map } = ports;
    let depth = 0;
    let over_map = false;        // where the drag was seen last
    let dom_drop_at = -Infinity; // when the page's own drop last named the files

    function file_drag(event) {
      const types = event.dataTransfer && event.dataTransfer.types;
      return !!types && ['Files', 'text/uri-list'].some((type) => Array.prototype.indexOf.call(types, type) >= 0);
    }

    function dropped(names, on_map) {
      depth = 0;
      map.dropping(false);
      if (!on_map) return ports.alarm('To load a map file, drop it on the map. Nothing was changed.');
      if (ports.asking()) return ports.alarm('Answer the open question first. Nothing was changed.');
      const verdict = wording.drop_verdict(names);
      if (verdict === 'map') return ports.load();
      return ports.alarm(verdict);
    }

    on(document, 'dragenter', (event) => {
      if (!file_drag(event)) return;
      event.preventDefault();
      depth++;
      over_map = map.contains(event.target);
      map.dropping(true);
    });
    on(document, 'dragover', (event) => {
      if (!file_drag(event)) return;
      event.preventDefault();
      over_map = map.contains(event.target);
      event.dataTransfer.dropEffect = over_map ? 'copy' : 'none';
    });
    on(document, 'dragleave', (event) => {
      if (!file_drag(event)) return;
      depth = Math.max(0, depth - 1);
      if (depth === 0) map.dropping(false);
    });
    on(document, 'drop', (event) => {
      if (!file_drag(event)) return;
      event.preventDefault();
      over_map = map.contains(event.target);
      const files = Array.from(event.dataTransfer.files || [], (f) => f.name);
      if (files.length === 0) {
        // Named by the kit's event, which may come before or after this one.
        depth = 0;
        map.dropping(false);
        return;
      }
      dom_drop_at = Date.now();
      dropped(files, over_map);
    });
    on(document, 'vestrane-drop', (event) => {
      if (Date.now() - dom_drop_at < 2000) return; // that drop was handled already
      const detail = event.detail || {};
      const names = Array.isArray(detail.names) ? detail.names.map(String) : [];
      dropped(names, over_map);
    });
  }

  return { create };
});
