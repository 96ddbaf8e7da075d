// The thread panel: the entries, newest at the bottom, with Copy and Delete,
// Export, Clear, the Undo bar after Delete and Clear, the warning while the
// thread is not stored, and the notice about an unreadable stored thread.
//
// The Undo bar shows for at least UNDO_MS after the last Delete or Clear, and
// as long as the focus is on it; another Delete adds to it, an added entry
// closes it. Its Undo puts back everything deleted while it showed; undo()
// (Ctrl+Z) puts back the last Delete or Clear. After a Delete the focus goes
// to the bar's Undo, never to another entry's Delete, and a second press
// within PAUSE_MS of a Delete (a double click, a repeated key) does nothing.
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
  const UNDO_MS = 10000;
  const PAUSE_MS = 500;

  // root: the thread panel's element; handlers: {copy(text) -> bool,
  // changed() (store the thread), say, alarm, export(), clear(), retry(),
  // leave() (focus moves on to the message), show_folder() (opens the data folder)}
  function create(root, handlers) {
    const $ = parts(root, ['thread-count', 'export-thread', 'clear-thread', 'thread-warning', 'thread-warning-text',
      'retry-store', 'thread-empty', 'thread-list', 'thread-notice', 'thread-notice-text', 'thread-notice-show', 'thread-notice-close',
      'undo', 'undo-text', 'undo-button']);
    const state = {
      items: [], // see thread.js
      map: null, // the current map's fingerprint
      store_ok: true,
      warning: '',
      undo: [], // the steps the Undo bar can undo (see thread.js)
    };
    let undo_timer = 0;
    let undo_expired = false; // the bar's time is up; it goes when the focus leaves it
    let last_delete = -Infinity; // performance.now() of the last Delete
    const drawn = new Map(); // item id -> li
    let first_drawn = 0; // index of the oldest drawn item
    const more = el('li', { class: 'thread-more', attrs: { role: 'listitem' } }, [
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
      $.undo.hidden = state.undo.length === 0;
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
            button('delete', 'Delete'),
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
            button('copy', 'Copy'),
            button('delete', 'Delete'),
          ]),
          block(encode ? 'Message' : 'Encoded text', e.input, !encode),
          block(encode ? 'Encoded text' : 'Message', e.output, encode),
        ]);
        mark_map(li, item);
      }
      li.setAttribute('role', 'listitem');
      li.dataset.id = String(item.id);
      drawn.set(item.id, li);
      return li;
    }

    function button(action, text) {
      return el('button', { class: 'button small ghost entry-' + action, text, attrs: { type: 'button', 'data-action': action } });
    }

    // Names the buttons of the drawn entries from the index from on, whose
    // numbers are their places in the thread.
    function number_entries(from, to) {
      const end = Math.min(to === undefined ? state.items.length : to, state.items.length);
      for (let i = Math.max(from, first_drawn); i < end; i++) {
        const item = state.items[i];
        const li = drawn.get(item.id);
        if (!li) continue;
        const time = li.querySelector('.entry-time');
        const names = thread.button_names(i + 1, item.entry, time ? time.textContent : '');
        dom.set_attr(li, 'aria-label', names.entry);
        for (const action of ['copy', 'delete']) {
          const b = li.querySelector('.entry-' + action);
          if (b) dom.set_attr(b, 'aria-label', names[action]);
        }
      }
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
      number_entries(first_drawn);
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
      const to = first_drawn;
      first_drawn = from;
      number_entries(from, to);
      if (first_drawn === 0) { if (observer) observer.unobserve(more); more.remove(); }
      list.scrollTop = list.scrollHeight - before;
    }

    function index_of(id) {
      // Recent entries are the ones acted on: search from the end.
      for (let i = state.items.length - 1; i >= 0; i--) if (state.items[i].id === id) return i;
      return -1;
    }

    // A new entry goes at the end; the Undo bar stays, and what it brings
    // back goes before the entries added meanwhile.
    function add(item) {
      state.items.push(item);
      $.thread_list.append(entry_element(item, new Date()));
      number_entries(state.items.length - 1);
      update();
      $.thread_list.scrollTop = $.thread_list.scrollHeight;
    }

    function remove(id) {
      const index = index_of(id);
      if (index < 0) return;
      const now = performance.now();
      if (now - last_delete < PAUSE_MS) return;
      last_delete = now;
      const step = thread.delete_step(state.items, index);
      const li = drawn.get(id);
      if (li) {
        li.remove();
        drawn.delete(id);
      }
      if (index < first_drawn) first_drawn--;
      number_entries(index);
      offer_undo(step);
      $.undo_button.focus();
      handlers.say($.undo_text.textContent + ' Undo brings ' + (state.undo.length > 1 || step.removed.length > 1 ? 'them' : 'it') + ' back.');
      handlers.changed();
    }

    // Shows the Undo bar with one more step, for UNDO_MS from now.
    function offer_undo(step) {
      state.undo.push(step);
      $.undo_text.textContent = thread.undo_text(state.undo);
      clearTimeout(undo_timer);
      undo_expired = false;
      undo_timer = setTimeout(() => {
        undo_expired = true;
        if (!$.undo.contains(document.activeElement)) end_undo();
      }, UNDO_MS);
      update();
    }

    // The Undo bar goes: what it held is deleted for good.
    function end_undo() {
      clearTimeout(undo_timer);
      undo_expired = false;
      if (!state.undo.length) return;
      state.undo = [];
      update();
    }

    // Puts back what the last `count` steps took out; the focus, if it was on
    // the Undo bar that now goes, moves to the entry deleted last.
    function put_back(count) {
      const steps = state.undo.splice(state.undo.length - count, count);
      if (!steps.length) return false;
      const on_bar = $.undo.contains(document.activeElement);
      const last_undrawn = first_drawn > 0 ? state.items[first_drawn - 1] : null;
      const back = thread.put_back(state.items, steps);
      if (back.length > BATCH) {
        draw_all();
      } else {
        first_drawn = last_undrawn ? index_of(last_undrawn.id) + 1 : 0;
        // From the newest down, so that the entry after each one is drawn.
        const places = back.map((item) => index_of(item.id)).sort((a, b) => b - a);
        const now = new Date();
        for (const i of places) {
          if (i < first_drawn) continue;
          const li = entry_element(state.items[i], now);
          const after = state.items[i + 1];
          const next = after && drawn.get(after.id);
          if (next) next.before(li); else $.thread_list.append(li);
        }
        number_entries(places[places.length - 1]);
      }
      if (state.undo.length) $.undo_text.textContent = thread.undo_text(state.undo);
      else end_undo();
      update();
      if (on_bar && $.undo.hidden) {
        const li = drawn.get(steps[steps.length - 1].removed[0].item.id);
        focus_quietly(li || $.thread_list);
      }
      handlers.say(back.length === 1 ? 'The entry is back.' : back.length.toLocaleString('en') + ' entries are back.');
      handlers.changed();
      return true;
    }

    // Focuses an element that is not in the Tab order, for this once.
    function focus_quietly(node) {
      node.tabIndex = -1;
      node.addEventListener('blur', () => node.removeAttribute('tabindex'), { once: true });
      node.focus();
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
    on($.undo_button, 'click', (event) => {
      // The second press of a double press on Delete lands here: ignored.
      if (event.detail === 0 && performance.now() - last_delete < PAUSE_MS) return;
      put_back(state.undo.length);
    });
    // The bar whose time is up goes once the focus leaves it.
    on($.undo, 'focusout', (event) => {
      if (undo_expired && !$.undo.contains(event.relatedTarget)) end_undo();
    });
    on($.export_thread, 'click', () => handlers.export());
    on($.clear_thread, 'click', () => handlers.clear());
    on($.retry_store, 'click', () => handlers.retry());
    on($.thread_notice_close, 'click', () => { $.thread_notice.hidden = true; handlers.leave(); });
    on($.thread_notice_show, 'click', () => handlers.show_folder());

    return {
      state,
      update,
      add,
      // Undoes the last Delete or Clear while the Undo bar shows (Ctrl+Z);
      // false when there is nothing to undo.
      undo: () => put_back(1),
      // The stored items arrive: they go before any added meanwhile.
      loaded(items) {
        thread.shift_steps(state.undo, items.length);
        state.items = items.concat(state.items);
        draw_all();
      },
      // Clear thread: every entry goes, and the Undo bar offers them back.
      clear() {
        if (!state.items.length) return;
        last_delete = -Infinity; // the focus is not on Undo: its first press counts
        offer_undo(thread.clear_step(state.items));
        draw_all();
      },
      // The map changed: only the drawn entries show whether they are of it.
      set_map(fp) {
        state.map = fp;
        for (const item of state.items.slice(first_drawn)) {
          const li = drawn.get(item.id);
          if (li && item.entry) mark_map(li, item);
        }
      },
      stored(ok, warning) { state.store_ok = ok; state.warning = warning || ''; update(); },
      // The notice about an unreadable stored thread; `folder`: its file was
      // kept in the data folder, which Show in folder opens.
      notice(text, folder) {
        $.thread_notice_text.textContent = text;
        $.thread_notice_show.hidden = !folder;
        $.thread_notice.hidden = false;
      },
    };
  }

  return { create };
});
