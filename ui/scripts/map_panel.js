// The map panel: fingerprint, buttons, grid, the map check's notes, whether
// the map file is saved, and the drop zone for map files. Its state is the
// map and how it is kept; update() draws it. Actions go up through `on`.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'map_panel', ['dom', 'json_text', 'i18n'], function (dom, json_text, i18n) {
  'use strict';
  const { el, on, parts } = dom;
  const { t } = i18n;

  // A map of any size loads; the grid and the notes show this many at most.
  const GRID_LIMIT = 400;
  const NOTES_LIMIT = 60;
  const CELL_TEXT_LIMIT = 64;  // characters of a key or code a cell shows

  // root: the map panel's element; handlers: {new_map, load_map, save_card, save_map, print_key}
  function create(root, handlers) {
    const $ = parts(root, ['new-map', 'load-map', 'save-card', 'save-map', 'print-key', 'map-empty', 'map-grid', 'map-check',
      'map-check-title', 'map-check-list', 'fingerprint', 'fingerprint-value', 'save-state', 'drop-zone']);
    const panel = root;
    // map: {text, entries, fingerprint, check, card_problem}; kept: 'file' (loaded
    // from or saved as a map file) or false; card: a card was saved.
    const state = { map: null, kept: false, card: false, dropping: false, lit: null };
    let drawn = null;

    on($.new_map, 'click', () => handlers.new_map());
    on($.load_map, 'click', () => handlers.load_map());
    on($.save_card, 'click', () => handlers.save_card());
    on($.save_map, 'click', () => handlers.save_map());
    on($.print_key, 'click', () => handlers.print_key());

    function update() {
      const map = state.map;
      // The window's title marks a map not kept in a map file.
      document.title = (map && !state.kept ? '• ' : '') + t('app.title');
      $.save_card.disabled = !map;
      $.save_map.disabled = !map;
      $.print_key.disabled = !map;
      $.map_empty.hidden = !!map;
      $.map_grid.hidden = !map;
      $.fingerprint.hidden = !map;
      $.drop_zone.hidden = !state.dropping;
      panel.classList.toggle('dropping', state.dropping);
      if (drawn !== map) draw(map);
      $.save_state.hidden = !map;
      if (map) {
        $.save_state.textContent = state.kept
          ? t('map.kept')
          : state.card ? t('map.card_only') : t('map.not_saved');
        $.save_state.classList.toggle('unsaved', !state.kept);
      }
    }

    // A cell shows the start of a long key or code: no more fits, and laying
    // out a million characters would hold the page.
    function shortened(text) {
      if (text.length <= CELL_TEXT_LIMIT) return text;
      const start = Array.from(text.slice(0, 2 * CELL_TEXT_LIMIT)).slice(0, CELL_TEXT_LIMIT).join('');
      return start.length < text.length ? start + '…' : text;
    }

    function draw(map) {
      drawn = map;
      state.lit = null;
      if (!map) {
        $.map_check.hidden = true;
        $.map_grid.replaceChildren();
        return;
      }
      $.fingerprint_value.textContent = map.fingerprint;
      $.fingerprint.title = t('map.fingerprint_hint');
      const shown = map.entries.length > GRID_LIMIT ? map.entries.slice(0, GRID_LIMIT) : map.entries;
      const cells = shown.map(({ key, code }) => {
        const notes = map.check.notes.get(key);
        const cell = el('li', { class: 'cell' + (notes ? ' flagged' : '') + (code.kind === 'string' ? '' : ' not-text') }, [
          el('span', { class: 'cell-key', text: shortened(key) }),
          el('span', { class: 'cell-arrow', text: '→', attrs: { 'aria-hidden': 'true' } }),
          el('span', { class: 'visually-hidden', text: ' ' + t('map.cell_code') + ' ' }),
          el('span', { class: 'cell-code', text: shortened(json_text.code_label(code)) }),
          notes ? el('span', { class: 'cell-flag', text: '!', attrs: { 'aria-hidden': 'true' } }) : null,
          notes ? el('span', { class: 'visually-hidden', text: ' ' + t('map.cell_see_notes') }) : null,
        ]);
        cell.setAttribute('role', 'listitem');
        cell.dataset.key = key;
        if (notes) cell.title = notes.slice(0, 5).join('\n');
        return cell;
      });
      if (shown.length < map.entries.length) {
        cells.push(el('li', { class: 'cell more', text: t('map.more_cells', { count: map.entries.length - shown.length }),
          attrs: { role: 'listitem', dir: 'auto' } }));
      }
      $.map_grid.replaceChildren(...cells);
      $.map_grid.setAttribute('aria-label', t('map.grid_name', { count: map.entries.length }));
      const findings = map.check.findings;
      $.map_check.hidden = findings.length === 0;
      if (findings.length) {
        $.map_check_title.textContent = map.entries.length === 0
          ? t('map.check_empty') : t('map.check_title');
        const items = findings.slice(0, NOTES_LIMIT).map((f) => el('li', { text: f.text }));
        if (findings.length > NOTES_LIMIT) {
          items.push(el('li', { text: t('map.more_notes', { count: findings.length - NOTES_LIMIT }) }));
        }
        $.map_check_list.replaceChildren(...items);
      }
    }

    // Lights the cell of one key (null: none).
    function light(key) {
      const old = $.map_grid.querySelector('.cell.lit');
      if (old) old.classList.remove('lit');
      state.lit = key;
      if (key === null) return;
      for (const cell of $.map_grid.children) {
        if (cell.dataset.key === key) { cell.classList.add('lit'); break; }
      }
    }

    return {
      state,
      update,
      light,
      // The language changed: the grid's names and the notes are written again.
      redraw() {
        const lit = state.lit;
        drawn = null;
        update();
        light(lit);
      },
      set_map(map, kept) { Object.assign(state, { map, kept: kept ? 'file' : false, card: false }); update(); },
      saved(kind) { if (kind === 'file') state.kept = 'file'; else state.card = true; update(); },
      dropping(shown) { if (state.dropping !== shown) { state.dropping = shown; update(); } },
      unsaved: () => !!state.map && !state.kept,
    };
  }

  return { create };
});
