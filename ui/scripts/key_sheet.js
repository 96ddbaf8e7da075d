// The printed key: a sheet that only paper sees (print.css hides it on
// screen and everything else in print), with the map's codes in map order,
// its fingerprint, the date, the user's label and the card's warning.
// content() makes what the sheet says; create() asks for the label and
// fills the sheet before the window prints the page.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'key_sheet', ['dom', 'json_text', 'i18n'], function (dom, json_text, i18n) {
  'use strict';
  const { el, on, parts, set_text } = dom;
  const { t } = i18n;

  // More entries than this do not fit one page in large type.
  const MOST_ENTRIES = 64;
  const LABEL_LIMIT = 80;  // characters

  // "15 December 2026": the day, the month's name and the year, which no
  // reader can take for another date. The month's name comes from Intl in
  // the page's language, the order of the three from the catalogue.
  function date_text(date) {
    const parts_of = new Intl.DateTimeFormat(i18n.locale(), { day: 'numeric', month: 'long', year: 'numeric' })
      .formatToParts(date);
    const part = (type) => (parts_of.find((p) => p.type === type) || { value: '' }).value;
    return t('key_sheet.date', { day: part('day'), month: part('month'), year: part('year') });
  }

  // The label as printed: spaces and line breaks run together, at most
  // LABEL_LIMIT characters; '' for none.
  function clean_label(label) {
    const one_line = String(label || '').replace(/\s+/g, ' ').trim();
    return Array.from(one_line).slice(0, LABEL_LIMIT).join('');
  }

  // What the sheet says for a map (its entries in map order, as read from the
  // map text) printed at `now`: {title, label, fingerprint, date, entries:
  // [{key, code}], warning}, or {refused: why} when the map has no entries
  // or too many for one page.
  function content(entries, fingerprint, label, now) {
    if (!entries.length) return { refused: t('key_sheet.no_entries') };
    if (entries.length > MOST_ENTRIES) {
      return { refused: t('key_sheet.too_many', { count: entries.length, most: MOST_ENTRIES }) };
    }
    return {
      title: t('key_sheet.title'),
      label: clean_label(label),
      fingerprint,
      date: date_text(now),
      entries: entries.map(({ key, code }) => ({ key, code: json_text.code_label(code) })),
      warning: t('key_sheet.warning'),
    };
  }

  // ask: the label dialog; sheet: the print-only sheet.
  function create(ask, sheet) {
    const a = parts(ask, ['print-label', 'print-go', 'print-cancel']);
    const s = parts(sheet, ['sheet-title', 'sheet-label', 'sheet-fingerprint', 'sheet-date', 'sheet-grid',
      'sheet-warning']);
    let resolve_open = null;

    function answer(value) {
      const resolve = resolve_open;
      if (!resolve) return;
      resolve_open = null;
      if (ask.open) ask.close();
      resolve(value);
    }

    on(a.print_go, 'click', () => answer(a.print_label.value));
    on(a.print_cancel, 'click', () => answer(null));
    on(a.print_label, 'keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        answer(a.print_label.value);
      }
    });
    on(ask, 'cancel', (event) => { event.preventDefault(); answer(null); });
    // A click that lands outside the field and buttons while the question is
    // open (the second click of a double click on Print key…, a click on the
    // backdrop) leaves the focus in the field, so typing still goes there.
    on(document, 'mousedown', (event) => {
      if (ask.open && (event.target === ask || !ask.contains(event.target))) event.preventDefault();
    }, true);
    // From the answer until the print has ended, keys are held back: a second
    // Enter must not land in the box that had the focus before.
    let holding = false;
    on(document, 'keydown', (event) => {
      if (holding) {
        event.preventDefault();
        event.stopImmediatePropagation();
      }
    }, true);
    let back_to = null;
    function give_focus_back() {
      const to = back_to;
      back_to = null;
      dom.refocus(to);
    }

    // Resolves with the label typed (maybe ''), or null when cancelled (Esc).
    // The label of the last print is offered again. After a label, the caller
    // hands the print to printing(), which gives the focus back at its end.
    function ask_label() {
      answer(null);
      back_to = document.activeElement;
      ask.showModal();
      a.print_label.focus();
      a.print_label.select();
      return new Promise((resolve) => {
        resolve_open = (value) => {
          if (value === null) give_focus_back();
          else holding = true;
          resolve(value);
        };
      });
    }

    async function printing(work) {
      try {
        return await work;
      } finally {
        holding = false;
        give_focus_back();
      }
    }

    function fill(c) {
      set_text(s.sheet_title, c.title);
      set_text(s.sheet_label, c.label);
      s.sheet_label.hidden = !c.label;
      set_text(s.sheet_fingerprint, c.fingerprint);
      set_text(s.sheet_date, c.date);
      s.sheet_grid.replaceChildren(...c.entries.map(({ key, code }) => el('li', { class: 'sheet-cell' }, [
        el('span', { class: 'sheet-key', text: key }),
        el('span', { class: 'sheet-code', text: code }),
      ])));
      set_text(s.sheet_warning, c.warning);
    }

    return { ask_label, printing, fill, is_open: () => ask.open };
  }

  return { content, create, date_text, clean_label };
});
