// The thread panel: the entries, newest at the bottom, with Copy and Delete
// (which offers Undo for a few seconds), Export, Clear, the warning while
// the thread is not stored, and the notice about an unreadable stored thread.
//
// It scales with the thread: each change touches only the entries it
// concerns, and only the newest entries are drawn at first; older ones are
// drawn a batch at a time as the list is scrolled up to them (the list's
// first row). Every drawn entry is laid out and painted: WebKit's
// content-visibility: auto left an entry blank on screen once it had been
// focused right after it was drawn, so it is not used.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'thread_panel', ['dom', 'thread', 'fingerprint', 'wording'], function (dom, thread, fingerprint, wording) {
  'use strict';
  const { el, on, parts } = dom;
  const { plural, code_points } = wording;

  // A thread entry shows at most this many characters of each text; copying
  // and exporting always use the whole text.
  const ENTRY_PREVIEW = 1500;
  const BATCH = 40;
  const UNDO_MS = 6000;

  // root: the thread panel's element; handlers: {copy(text) -> bool,
  // changed() (store the thread), say, alarm, export(), clear(), retry(),
  // leave() (focus moves on to the message)}
  function create(root, handlers) {
    const $ = parts(root, ['thread-count', 'export-thread', 'clear-thread', 'thread-warning', 'thread-warning-text',
      'retry-store', 'thread-empty', 'thread-list', 'thread-notice', 'thread-notice-text', 'thread-notice-close',
      'undo', 'undo-text', 'undo-button']);
    const state = {
      items: [], // see thread.js
      map: null, // the current map's fingerprint
      store_ok: true,
      warning: '',
      undo: null, // {item, index, timer}
    };
    const drawn = new Map(); // item id -> li
    let first_drawn = 0; // index of the oldest drawn item
    const more = el('li', { class: 'thread-more' }, [
      el('button', { class: 'button small ghost', text: 'Show earlier entries', attrs: { type: 'button', 'data-action': 'more' } }),
    ]);
    const observer = typeof IntersectionObserver === 'function'
      ? new IntersectionObserver((seen) => { if (seen.some((s) => s.isIntersecting)) draw_earlier(); }, { root: $.thread_list })
      : null;

    // The counts, buttons and warning (cheap; no entry is touched).
    function update() {
      const n = state.items.length;
      $.thread_empty.hidden = n > 0;
      $.thread_count.textContent = n ? '(' + n.toLocaleString('en') + ')' : '';
      $.export_thread.disabled = n === 0;
      $.clear_thread.disabled = n === 0;
      $.thread_warning.hidden = state.store_ok;
      if (!state.store_ok) $.thread_warning_text.textContent = state.warning;
      $.undo.hidden = !state.undo;
    }

    function preview(text) {
      return text.length <= ENTRY_PREVIEW ? text : text.slice(0, ENTRY_PREVIEW) + '…';
    }

    function entry_element(item, now) {
      let li;
      if (!item.entry) {
        li = el('li', { class: 'entry unknown' }, [
          el('div', { class: 'entry-head' }, [
            el('span', { class: 'badge', text: 'Other' }),
            el('span', { class: 'entry-meta', text: 'An entry in a form this version does not know; it is kept as it is.' }),
            el('span', { class: 'toolbar-spacer' }),
            button('delete', 'Delete', 'Delete this entry of unknown form'),
          ]),
          el('pre', { class: 'entry-text mono', text: preview(item.raw) }),
        ]);
      } else {
        const e = item.entry;
        const date = new Date(e.time);
        const encode = e.action === 'encode';
        const when = thread.short_time(date, now);
        const time = el('time', { class: 'entry-time', text: when, attrs: { datetime: e.time } });
        time.title = thread.format_time(date);
        const block = (label, text, mono) => el('div', { class: 'entry-block' }, [
          el('span', { class: 'entry-label', text: label }),
          el('p', { class: 'entry-text' + (mono ? ' mono' : ''), text: preview(text) || '(empty)' }),
          text.length > ENTRY_PREVIEW
            ? el('span', { class: 'entry-more', text: plural(code_points(text), 'character') + ' in all; Copy and Export use the whole text.' })
            : null,
        ]);
        li = el('li', { class: 'entry ' + e.action }, [
          el('div', { class: 'entry-head' }, [
            el('span', { class: 'badge ' + e.action, text: thread.ACTIONS[e.action] }),
            time,
            el('span', { class: 'entry-map' }, [el('span', { class: 'visually-hidden', text: 'map ' }), document.createTextNode(e.map)]),
            el('span', { class: 'toolbar-spacer' }),
            button('copy', 'Copy', 'Copy the output of the entry of ' + when),
            button('delete', 'Delete', 'Delete the entry of ' + when),
          ]),
          block(encode ? 'Message' : 'Encoded text', e.input, !encode),
          block(encode ? 'Encoded text' : 'Message', e.output, encode),
        ]);
        mark_map(li, item);
      }
      li.dataset.id = String(item.id);
      drawn.set(item.id, li);
      return li;
    }

    function button(action, text, label) {
      return el('button', { class: 'button small ghost entry-' + action, text, attrs: { type: 'button', 'data-action': action, 'aria-label': label } });
    }

    function mark_map(li, item) {
      const span = li.querySelector('.entry-map');
      if (!span) return;
      const other = !!state.map && !fingerprint.same_map(item.entry.map, state.map);
      span.classList.toggle('other', other);
      span.title = other ? 'Fingerprint of the map used: not the current map' : 'Fingerprint of the map used';
    }

    // Draws the whole list anew: only the newest BATCH entries.
    function draw_all() {
      drawn.clear();
      const now = new Date();
      first_drawn = Math.max(0, state.items.length - BATCH);
      const nodes = state.items.slice(first_drawn).map((item) => entry_element(item, now));
      $.thread_list.replaceChildren(...(first_drawn > 0 ? [more] : []), ...nodes);
      if (observer) { observer.disconnect(); if (first_drawn > 0) observer.observe(more); }
      update();
      $.thread_list.scrollTop = $.thread_list.scrollHeight;
    }

    function draw_earlier() {
      if (first_drawn === 0) return;
      const from = Math.max(0, first_drawn - BATCH);
      const now = new Date();
      const nodes = state.items.slice(from, first_drawn).map((item) => entry_element(item, now));
      const list = $.thread_list;
      const before = list.scrollHeight - list.scrollTop;
      more.after(...nodes);
      first_drawn = from;
      if (first_drawn === 0) { if (observer) observer.unobserve(more); more.remove(); }
      list.scrollTop = list.scrollHeight - before;
    }

    function index_of(id) {
      // Recent entries are the ones acted on: search from the end.
      for (let i = state.items.length - 1; i >= 0; i--) if (state.items[i].id === id) return i;
      return -1;
    }

    function add(item) {
      state.items.push(item);
      $.thread_list.append(entry_element(item, new Date()));
      update();
      $.thread_list.scrollTop = $.thread_list.scrollHeight;
    }

    function remove(id) {
      const index = index_of(id);
      if (index < 0) return;
      const [item] = state.items.splice(index, 1);
      const li = drawn.get(id);
      let focus = null;
      if (li) {
        const next = li.nextElementSibling || li.previousElementSibling;
        focus = next && next.querySelector ? next.querySelector('.entry-delete') : null;
        li.remove();
        drawn.delete(id);
      }
      if (index < first_drawn) first_drawn--;
      finish_undo();
      state.undo = { item, index, timer: setTimeout(finish_undo, UNDO_MS) };
      $.undo_text.textContent = 'Entry deleted.';
      update();
      (focus || $.undo_button).focus();
      handlers.say('Entry deleted. Undo brings it back.');
      handlers.changed();
    }

    function finish_undo() {
      if (!state.undo) return;
      clearTimeout(state.undo.timer);
      state.undo = null;
      update();
    }

    function undo() {
      const u = state.undo;
      if (!u) return;
      finish_undo();
      const index = Math.min(u.index, state.items.length);
      state.items.splice(index, 0, u.item);
      if (index >= first_drawn) {
        const li = entry_element(u.item, new Date());
        const after = state.items[index + 1];
        const next = after && drawn.get(after.id);
        if (next) next.before(li); else $.thread_list.append(li);
        li.querySelector('.entry-delete').focus();
      } else {
        first_drawn++;
      }
      update();
      handlers.say('The entry is back.');
      handlers.changed();
    }

    on($.thread_list, 'click', (event) => {
      const b = event.target.closest('button[data-action]');
      if (!b) return;
      if (b.dataset.action === 'more') { draw_earlier(); return; }
      const li = b.closest('li.entry');
      const id = Number(li && li.dataset.id);
      if (b.dataset.action === 'delete') remove(id);
      else if (b.dataset.action === 'copy') {
        const item = state.items[index_of(id)];
        if (item && item.entry) {
          Promise.resolve(handlers.copy(item.entry.output))
            .then((ok) => (ok ? handlers.say('Entry output copied.') : handlers.alarm('The entry could not be copied.')));
        }
      }
    });
    // A list scrolled to its newest entry stays there when the window or the
    // panel changes size.
    let at_bottom = true;
    on($.thread_list, 'scroll', () => {
      const list = $.thread_list;
      at_bottom = list.scrollHeight - list.scrollTop - list.clientHeight < 4;
    }, { passive: true });
    if (typeof ResizeObserver === 'function') {
      new ResizeObserver(() => { if (at_bottom) $.thread_list.scrollTop = $.thread_list.scrollHeight; }).observe($.thread_list);
    }
    on($.undo_button, 'click', undo);
    on($.export_thread, 'click', () => handlers.export());
    on($.clear_thread, 'click', () => handlers.clear());
    on($.retry_store, 'click', () => handlers.retry());
    on($.thread_notice_close, 'click', () => { $.thread_notice.hidden = true; handlers.leave(); });

    return {
      state,
      update,
      add,
      undo,
      // The stored items arrive: they go before any added meanwhile.
      loaded(items) { state.items = items.concat(state.items); draw_all(); },
      clear() { finish_undo(); state.items = []; draw_all(); },
      // The map changed: only the drawn entries show whether they are of it.
      set_map(fp) {
        state.map = fp;
        for (const item of state.items.slice(first_drawn)) {
          const li = drawn.get(item.id);
          if (li && item.entry) mark_map(li, item);
        }
      },
      stored(ok, warning) { state.store_ok = ok; state.warning = warning || ''; update(); },
      notice(text) { $.thread_notice_text.textContent = text; $.thread_notice.hidden = false; },
    };
  }

  return { create };
});
