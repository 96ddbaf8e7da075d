// The thread panel: the entries, newest at the bottom, with Copy and Delete,
// Export, Clear, the Undo bar after Delete and Clear, the warning while the
// thread is not stored, and the notice about an unreadable stored thread.
//
// The Undo bar shows for at least UNDO_MS after the last Delete or Clear, and
// as long as the focus is on it; another Delete adds to it, an added entry
// closes it. Its Undo puts back everything deleted while it showed; undo()
// (Ctrl+Z) puts back the last Delete or Clear. After a Delete or Clear the
// focus goes to the bar's Undo, never to another entry's Delete, and a second
// press within PAUSE_MS of either (a double click, a repeated key) does nothing.
//
// The search above the list shows only the entries whose message, output or
// map fingerprint hold the typed text (search.js), with the text marked in
// them, and "Only this map" only the current map's entries; Oldest and
// Newest go to the first and the last entry shown. Delete, Undo and Clear
// work on the thread itself: an entry deleted from a search comes back in its
// place in the thread.
//
// An entry that keeps only its encoded text says so; with its own map loaded
// its Decode shows the message beside it, in this list only (the message is
// neither stored nor searched, and goes when the entry is drawn anew or the
// map changes); with another map or none it names the map it needs.
//
// It scales with the thread: each change touches only the entries it
// concerns, and only a run of the entries shown is drawn, at first the
// newest; the entries before and after it are drawn a batch at a time as the
// list is scrolled to them (its first and last rows). Every drawn entry is
// laid out and painted: WebKit's content-visibility: auto left an entry blank
// on screen once it had been focused right after it was drawn, so it is not
// used.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'thread_panel', ['dom', 'thread', 'fingerprint', 'wording', 'search', 'segments', 'i18n'],
  function (dom, thread, fingerprint, wording, search, segments, i18n) {
  'use strict';
  const { el, on, parts } = dom;
  const { t } = i18n;
  const { code_points, head } = wording;

  // A thread entry shows at most this many characters of each text; copying
  // and exporting always use the whole text.
  const ENTRY_PREVIEW = 1500;
  const BATCH = 40;
  // A search draws fewer of its newest entries at first, enough to fill a
  // tall list: laying out an entry is most of what a keystroke costs.
  const SEARCH_BATCH = 12;
  const UNDO_MS = 10000;
  const PAUSE_MS = 500;
  // The count of a search is announced once typing pauses this long.
  const ANNOUNCE_MS = 800;

  // root: the thread panel's element; handlers: {copy(text) -> bool,
  // changed() (store the thread), say, alarm, export(), clear(), retry(),
  // leave() (focus moves on to the message), show_folder() (opens the data folder),
  // decode(entry) -> Promise<the message | null> (null: not decoded, told)}
  function create(root, handlers) {
    const $ = parts(root, ['thread-count', 'export-thread', 'clear-thread', 'thread-warning', 'thread-warning-text',
      'retry-store', 'thread-empty', 'thread-list', 'thread-notice', 'thread-notice-text', 'thread-notice-show', 'thread-notice-close',
      'undo', 'undo-text', 'undo-button', 'search-box', 'search-count', 'search-count-short', 'search-none', 'only-map', 'jump-oldest', 'jump-newest']);
    const state = {
      items: [], // see thread.js
      map: null, // the current map's fingerprint
      store_ok: true,
      warning: null, // () -> why the thread is not stored, in the page's language
      undo: [], // the steps the Undo bar can undo (see thread.js)
      query: '', // the search, folded (search.js); '' shows every entry
      only_map: false, // only the current map's entries
      keeps: 'all', // what a new entry keeps (thread.js KEEPS)
    };
    // The items shown: the thread itself, or the ones a search keeps, in
    // the thread's order. Of these, view[first_drawn .. last_drawn) are drawn.
    let view = state.items;
    let undo_timer = 0;
    let notice_text = null; // () -> the notice's text, in the page's language
    let notice_name = ''; // the name the unreadable thread's file was kept under
    let undo_expired = false; // the bar's time is up; it goes when the focus leaves it
    let last_delete = -Infinity; // performance.now() of the last Delete
    const drawn = new Map(); // item id -> li
    let first_drawn = 0;
    let last_drawn = 0;
    let announce_timer = 0;

    // The notice's text, with the kept file's name marked: it keeps to one
    // line where it can (it holds hyphens, where a line may otherwise break).
    function show_notice() {
      $.thread_notice_text.replaceChildren(...dom.isolated_nodes(notice_text()));
      for (const island of $.thread_notice_text.querySelectorAll('bdi')) {
        if (notice_name && island.textContent === notice_name) island.classList.add('file-name');
      }
    }

    // The rows that draw earlier and later entries. They are in the list only
    // while there is more to draw, so a change of language labels them itself.
    const row = (key, action) => el('li', { class: 'thread-more', attrs: { role: 'listitem' } }, [
      el('button', { class: 'button small ghost', text: t(key), attrs: { type: 'button', 'data-action': action, 'data-i18n': key } }),
    ]);
    const more = row('thread.show_earlier', 'more');
    const later = row('thread.show_later', 'later');
    const observer = typeof IntersectionObserver === 'function'
      ? new IntersectionObserver((seen) => {
        for (const s of seen) {
          if (!s.isIntersecting) continue;
          if (s.target === more) draw_earlier(); else draw_later();
        }
      }, { root: $.thread_list })
      : null;

    const filtering = () => !!state.query || (state.only_map && !!state.map);

    // The items shown anew from the thread.
    function refilter() {
      view = filtering() ? search.filter(state.items, state.query, state.only_map ? state.map : null) : state.items;
    }

    // Why the list is empty: the search, this map's filter, or both.
    function none_text() {
      const by_map = state.only_map && !!state.map;
      if (by_map && state.query) return t('thread.none_of_map_match');
      return by_map ? t('thread.none_of_map') : t('thread.none_match');
    }

    // The counts, buttons and warning (cheap; no entry is touched).
    function update() {
      const n = state.items.length;
      $.thread_empty.hidden = n > 0;
      dom.set_text($.thread_empty, t(state.keeps === 'encoded' ? 'thread.empty_encoded_only' : 'thread.empty_all'));
      $.thread_count.textContent = n ? '(' + i18n.number(n) + ')' : '';
      $.export_thread.disabled = n === 0;
      $.clear_thread.disabled = n === 0;
      $.thread_warning.hidden = state.store_ok;
      if (!state.store_ok) $.thread_warning_text.textContent = state.warning ? state.warning() : '';
      $.undo.hidden = state.undo.length === 0;
      const searching = filtering();
      dom.set_text($.search_count, searching ? search.count_text(view.length, n) : '');
      dom.set_text($.search_count_short, searching ? i18n.number(view.length) : '');
      $.search_none.hidden = !(searching && n > 0 && view.length === 0);
      if (!$.search_none.hidden) dom.set_text($.search_none, none_text());
      $.jump_oldest.disabled = view.length === 0;
      $.jump_newest.disabled = view.length === 0;
      if (!state.map) state.only_map = false;
      $.only_map.disabled = !state.map;
      $.only_map.checked = state.only_map;
    }

    // Puts text in node, the parts that the search finds in <mark>s.
    // The text in `node`, with the search's matches marked. In cipher text
    // (islands) each run of right-to-left words is an island of its own, as
    // in the output.
    function fill(node, text, islands) {
      const found = search.ranges(text, state.query);
      const runs = islands ? segments.direction_runs(text) : [[0, text.length, false]];
      for (const [from, to, right_to_left] of runs) {
        const into = right_to_left ? node.appendChild(el('bdi')) : node;
        let at = from;
        for (const [start, end] of found) {
          const a = Math.max(start, from);
          const b = Math.min(end, to);
          if (a >= b) continue;
          if (a > at) into.append(text.slice(at, a));
          into.append(el('mark', { text: text.slice(a, b) }));
          at = b;
        }
        if (at < to) into.append(text.slice(at, to));
      }
      return node;
    }

    function preview(text) {
      return text.length <= ENTRY_PREVIEW ? text : head(text, ENTRY_PREVIEW) + '…';
    }

    function entry_element(item, now) {
      let li;
      if (!item.entry) {
        li = el('li', { class: 'entry unknown' }, [
          el('div', { class: 'entry-head' }, [
            el('span', { class: 'badge', text: t('thread.other') }),
            el('span', { class: 'entry-meta', text: t('thread.unknown_entry') }),
            el('span', { class: 'toolbar-spacer' }),
            el('span', { class: 'entry-actions' }, [button('delete', t('thread.delete'))]),
          ]),
          fill(el('pre', { class: 'entry-text mono', attrs: { dir: 'ltr' } }), preview(item.raw)),
        ]);
      } else if (thread.encoded_only(item.entry)) {
        li = encoded_only_element(item, now);
      } else {
        const e = item.entry;
        const encode = e.action === 'encode';
        li = el('li', { class: 'entry ' + e.action }, [
          el('div', { class: 'entry-head' }, [
            ...head_start(e, now),
            el('span', { class: 'entry-actions' }, [button('copy', t('thread.copy')), button('delete', t('thread.delete'))]),
          ]),
          block(t(encode ? 'thread.message' : 'thread.encoded_text'), e.input, !encode),
          block(t(encode ? 'thread.encoded_text' : 'thread.message'), e.output, encode),
        ]);
      }
      li.setAttribute('role', 'listitem');
      li.dataset.id = String(item.id);
      if (item.entry) mark_map(li, item);
      drawn.set(item.id, li);
      return li;
    }

    // A text beside its label. Encoded text (mono) reads left to right
    // whatever it holds, as in the output; a message takes the direction of
    // its own first letters, so its punctuation stays at its end.
    function block(label, text, mono) {
      const attrs = { dir: mono ? 'ltr' : 'auto' };
      return el('div', { class: 'entry-block' }, [
        el('span', { class: 'entry-label', text: label }),
        text ? fill(el('p', { class: 'entry-text' + (mono ? ' mono' : ''), attrs }), preview(text), mono)
          : el('p', { class: 'entry-text' + (mono ? ' mono' : ''), text: t('thread.empty_text') }),
        text.length > ENTRY_PREVIEW
          ? el('span', { class: 'entry-more', text: t('thread.text_in_all', { count: code_points(text) }) })
          : null,
      ]);
    }

    // The badge, the time, the map and the space before the buttons (which
    // go together, so that where the head wraps they take a line as one).
    function head_start(e, now) {
      const date = new Date(e.time);
      const time = el('time', { class: 'entry-time', text: thread.short_time(date, now), attrs: { datetime: e.time } });
      time.title = thread.format_time(date);
      return [
        el('span', { class: 'badge ' + e.action, text: i18n.t(thread.ACTIONS[e.action]) }),
        time,
        fill(el('span', { class: 'entry-map', attrs: { dir: 'ltr' } }, [el('span', { class: 'visually-hidden', text: t('thread.map_label') + ' ' })]), e.map),
        el('span', { class: 'toolbar-spacer' }),
      ];
    }

    // An entry that keeps only the encoded text: that text, and a note that
    // says so (mark_map words it and shows Decode when its map is loaded).
    function encoded_only_element(item, now) {
      const e = item.entry;
      const decode = button('decode', t('thread.decode'));
      decode.setAttribute('aria-expanded', 'false');
      return el('li', { class: 'entry encoded-only ' + e.action }, [
        el('div', { class: 'entry-head' }, [
          ...head_start(e, now),
          el('span', { class: 'entry-actions' }, [decode, button('copy', t('thread.copy')), button('delete', t('thread.delete'))]),
        ]),
        block(t('thread.encoded_text'), e.encoded, true),
        el('p', { class: 'entry-note' }),
      ]);
    }

    // Shows the message that Decode gave under the encoded text of the item's
    // element (or takes it away when message is null).
    function reveal(li, item, message) {
      const shown = li.querySelector('.entry-revealed');
      if (shown) shown.remove();
      const b = li.querySelector('.entry-decode');
      if (message !== null) {
        const part = block(t('thread.message'), message, false);
        part.classList.add('entry-revealed');
        li.querySelector('.entry-block').after(part);
      }
      if (b) {
        b.textContent = t(message === null ? 'thread.decode' : 'thread.hide');
        b.setAttribute('aria-expanded', String(message !== null));
      }
      mark_map(li, item);
    }

    function button(action, text) {
      return el('button', { class: 'button small ghost entry-' + action, text, attrs: { type: 'button', 'data-action': action } });
    }

    // Names the buttons of the drawn entries from the index from of the
    // view on, whose numbers are their places in the thread.
    function number_entries(from, to) {
      const end = Math.min(to === undefined ? last_drawn : to, last_drawn);
      const places = view === state.items ? null : thread_places();
      for (let i = Math.max(from, first_drawn); i < end; i++) {
        const item = view[i];
        const li = drawn.get(item.id);
        if (!li) continue;
        const time = li.querySelector('.entry-time');
        const number = places ? places.get(item.id) + 1 : i + 1;
        const names = thread.button_names(number, item.entry, time ? time.textContent : '');
        dom.set_attr(li, 'aria-label', names.entry);
        for (const action of ['copy', 'delete', 'decode']) {
          const b = li.querySelector('.entry-' + action);
          if (b) dom.set_attr(b, 'aria-label', names[action]);
        }
      }
    }

    // Item id -> its index in the thread.
    function thread_places() {
      const places = new Map();
      for (let i = 0; i < state.items.length; i++) places.set(state.items[i].id, i);
      return places;
    }

    // Whether the entry was made with the map now loaded.
    const of_current_map = (entry) => !!state.map && fingerprint.same_map(entry.map, state.map);

    function mark_map(li, item) {
      const span = li.querySelector('.entry-map');
      if (!span) return;
      const own = of_current_map(item.entry);
      const other = !!state.map && !own;
      span.classList.toggle('other', other);
      span.title = other ? t('thread.map_other') : t('thread.map_used');
      const note = li.querySelector('.entry-note');
      if (!note) return;
      if (!own && li.querySelector('.entry-revealed')) {
        reveal(li, item, null); // the message goes with its map
        return;
      }
      li.querySelector('.entry-decode').hidden = !own;
      if (li.querySelector('.entry-revealed')) {
        note.replaceChildren(t('thread.kept_encoded_shown'));
      } else if (own) {
        note.replaceChildren(t('thread.kept_encoded_decode'));
      } else {
        // The map's fingerprint goes where the sentence has {map}, as a
        // left-to-right island of its own.
        const [before, after] = t('thread.kept_encoded_needs_map').split('{map}');
        const map = el('span', { class: 'mono', text: item.entry.map, attrs: { dir: 'ltr' } });
        note.replaceChildren(before, map, after || '');
      }
    }

    // Draws the whole list anew: only the newest `count` (BATCH) entries shown.
    function draw_all(count) {
      draw_range(Math.max(0, view.length - (count || BATCH)), view.length);
      $.thread_list.scrollTop = $.thread_list.scrollHeight;
    }

    function draw_range(from, to) {
      drawn.clear();
      const now = new Date();
      first_drawn = from;
      last_drawn = to;
      const nodes = view.slice(from, to).map((item) => entry_element(item, now));
      $.thread_list.replaceChildren(...(from > 0 ? [more] : []), ...nodes, ...(to < view.length ? [later] : []));
      number_entries(from);
      if (observer) {
        observer.disconnect();
        if (from > 0) observer.observe(more);
        if (to < view.length) observer.observe(later);
      }
      update();
    }

    function draw_later() {
      if (last_drawn >= view.length) return;
      const to = Math.min(view.length, last_drawn + BATCH);
      const now = new Date();
      const from = last_drawn;
      later.before(...view.slice(from, to).map((item) => entry_element(item, now)));
      last_drawn = to;
      number_entries(from, to);
      if (last_drawn === view.length) { if (observer) observer.unobserve(later); later.remove(); }
    }

    function draw_earlier() {
      if (first_drawn === 0) return;
      const from = Math.max(0, first_drawn - BATCH);
      const now = new Date();
      const nodes = view.slice(from, first_drawn).map((item) => entry_element(item, now));
      const list = $.thread_list;
      const before = list.scrollHeight - list.scrollTop;
      more.after(...nodes);
      const to = first_drawn;
      first_drawn = from;
      number_entries(from, to);
      if (first_drawn === 0) { if (observer) observer.unobserve(more); more.remove(); }
      list.scrollTop = list.scrollHeight - before;
    }

    // Where the item with this id is in list (the thread, or the view).
    function index_of(id, list) {
      const items = list || state.items;
      // Recent entries are the ones acted on: search from the end.
      for (let i = items.length - 1; i >= 0; i--) if (items[i].id === id) return i;
      return -1;
    }

    // A new entry goes at the end; the Undo bar stays, and what it brings
    // back goes before the entries added meanwhile. An entry that the search
    // does not keep is only counted.
    function add(item) {
      const at_end = last_drawn === view.length;
      state.items.push(item);
      if (view !== state.items && search.keeps(item, state.query, state.only_map ? state.map : null)) view.push(item);
      if (view[view.length - 1] !== item) {
        update();
      } else if (!at_end) {
        draw_all();
      } else {
        $.thread_list.append(entry_element(item, new Date()));
        last_drawn = view.length;
        number_entries(view.length - 1);
        update();
        $.thread_list.scrollTop = $.thread_list.scrollHeight;
      }
    }

    function remove(id) {
      const index = index_of(id);
      if (index < 0) return;
      const now = performance.now();
      if (now - last_delete < PAUSE_MS) return;
      last_delete = now;
      const shown = view === state.items ? index : index_of(id, view);
      const step = thread.delete_step(state.items, index);
      if (view !== state.items && shown >= 0) view.splice(shown, 1);
      const li = drawn.get(id);
      if (li) {
        li.remove();
        drawn.delete(id);
      }
      if (shown >= 0 && shown < first_drawn) first_drawn--;
      if (shown >= 0 && shown < last_drawn) last_drawn--;
      number_entries(Math.max(shown, 0));
      offer_undo(step);
      $.undo_button.focus();
      const several = state.undo.length > 1 || step.removed.length > 1;
      handlers.say(t(several ? 'thread.undo_brings_them' : 'thread.undo_brings_it', { done: $.undo_text.textContent }));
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
      const before_drawn = first_drawn > 0 ? view[first_drawn - 1] : null;
      const after_drawn = last_drawn < view.length ? view[last_drawn] : null;
      const back = thread.put_back(state.items, steps);
      const searching = view !== state.items;
      if (searching) refilter();
      if (back.length > BATCH) {
        draw_all();
      } else {
        first_drawn = before_drawn ? index_of(before_drawn.id, view) + 1 : 0;
        last_drawn = after_drawn ? index_of(after_drawn.id, view) : view.length;
        // From the newest down, so that the entry after each one is drawn.
        const places = back.map((item) => index_of(item.id, view)).filter((i) => i >= 0).sort((a, b) => b - a);
        const now = new Date();
        for (const i of places) {
          if (i < first_drawn || i >= last_drawn) continue;
          const li = entry_element(view[i], now);
          const after = view[i + 1];
          const next = after && drawn.get(after.id);
          if (next) next.before(li);
          else if (later.isConnected) later.before(li);
          else $.thread_list.append(li);
        }
        // In a search, entries put back that it does not show move the
        // places of the shown ones too.
        number_entries(!searching && places.length ? places[places.length - 1] : first_drawn);
      }
      if (state.undo.length) $.undo_text.textContent = thread.undo_text(state.undo);
      else end_undo();
      update();
      if (on_bar && $.undo.hidden) {
        const li = drawn.get(steps[steps.length - 1].removed[0].item.id);
        focus_quietly(li || $.thread_list);
      }
      handlers.say(back.length === 1 ? t('thread.entry_back') : t('thread.entries_back', { count: back.length }));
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
      if (b.dataset.action === 'later') { draw_later(); return; }
      const li = b.closest('li.entry');
      const id = Number(li && li.dataset.id);
      if (b.dataset.action === 'delete') remove(id);
      else if (b.dataset.action === 'copy') {
        const item = state.items[index_of(id)];
        if (item && item.entry) {
          const only = thread.encoded_only(item.entry);
          Promise.resolve(handlers.copy(only ? item.entry.encoded : item.entry.output))
            .then((ok) => (ok ? handlers.say(t(only ? 'thread.copied_encoded' : 'thread.copied_output'))
              : handlers.alarm(t('thread.copy_failed'))));
        }
      } else if (b.dataset.action === 'decode') {
        const item = state.items[index_of(id)];
        if (!item || !item.entry) return;
        if (li.querySelector('.entry-revealed')) {
          reveal(li, item, null);
          return;
        }
        Promise.resolve(handlers.decode(item.entry)).then((message) => {
          if (message === null || !li.isConnected) return;
          // The map may have changed while the entry was decoded.
          if (!of_current_map(item.entry)) return;
          reveal(li, item, message);
          li.scrollIntoView({ block: 'nearest' });
          handlers.say(t('thread.message_shown'));
        });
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
      // The second press of a double press on Delete (or of the key that
      // confirmed Clear) lands here: ignored.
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

    // The search: the list follows each keystroke; the count is said once
    // typing pauses.
    function show_search() {
      refilter();
      draw_all(SEARCH_BATCH);
      clearTimeout(announce_timer);
      announce_timer = setTimeout(announce, ANNOUNCE_MS);
    }

    function announce() {
      const n = state.items.length;
      if (!filtering()) handlers.say(t('thread.all_shown', { count: n }));
      else if (!view.length) handlers.say(t('thread.none_of_matches', { count: n }));
      else handlers.say(t('thread.some_shown', { shown: view.length, count: n }));
    }

    on($.search_box, 'input', () => {
      const query = search.fold_query($.search_box.value);
      if (query === state.query) return;
      state.query = query;
      show_search();
    });
    // Esc empties the box, which keeps the focus; in an empty box it does
    // what it does elsewhere.
    on($.search_box, 'keydown', (event) => {
      if (event.key !== 'Escape' || !$.search_box.value) return;
      event.preventDefault();
      event.stopPropagation();
      $.search_box.value = '';
      if (state.query) {
        state.query = '';
        show_search();
      }
    });
    on($.only_map, 'change', () => {
      state.only_map = $.only_map.checked && !!state.map;
      show_search();
    });

    // Oldest and Newest: the first or the last entry shown, drawn, in sight
    // and focused.
    function jump(oldest) {
      if (!view.length) return;
      if (oldest && first_drawn > 0) {
        draw_range(0, Math.min(view.length, BATCH));
        $.thread_list.scrollTop = 0;
      } else if (!oldest && last_drawn < view.length) {
        draw_all();
      }
      const li = drawn.get(view[oldest ? 0 : view.length - 1].id);
      if (li) {
        focus_quietly(li);
        li.scrollIntoView({ block: 'nearest' });
      }
    }
    on($.jump_oldest, 'click', () => jump(true));
    on($.jump_newest, 'click', () => jump(false));

    return {
      state,
      update,
      add,
      // The language changed: the drawn entries are drawn again in it.
      redraw() {
        i18n.apply(more);
        i18n.apply(later);
        if (state.undo.length) $.undo_text.textContent = thread.undo_text(state.undo);
        if (notice_text) show_notice();
        draw_range(first_drawn, last_drawn);
        update();
      },
      // Undoes the last Delete or Clear while the Undo bar shows (Ctrl+Z);
      // false when there is nothing to undo.
      undo: () => put_back(1),
      // The stored items arrive: they go before any added meanwhile.
      loaded(items) {
        thread.shift_steps(state.undo, items.length);
        state.items = items.concat(state.items);
        refilter();
        draw_all();
      },
      // Clear thread: every entry goes, and the Undo bar offers them back.
      // The focus goes to the bar's Undo (Clear's own button is disabled
      // now), where a second press of the key that confirmed is ignored.
      clear() {
        if (!state.items.length) return;
        last_delete = performance.now();
        offer_undo(thread.clear_step(state.items));
        refilter();
        draw_all();
        $.undo_button.focus();
      },
      // The map changed: only the drawn entries show whether they are of it.
      set_map(fp) {
        state.map = fp;
        if (state.only_map) {
          show_search();
          return;
        }
        for (const item of view.slice(first_drawn, last_drawn)) {
          const li = drawn.get(item.id);
          if (li && item.entry) mark_map(li, item);
        }
        update();
      },
      // What a new entry keeps: 'all' or 'encoded' (the empty list says which).
      set_keeps(keeps) {
        state.keeps = keeps;
        update();
      },
      // Keeps only the encoded text of every entry, also of those that the
      // Undo bar can bring back; answers how many entries of the thread
      // changed. The list is drawn anew (a message shown by Decode goes).
      keep_encoded_only() {
        const n = thread.keep_encoded_only_all(state.items, state.undo);
        refilter();
        draw_all();
        if (n) handlers.changed();
        return n;
      },
      // Ctrl+F: the search box, its text selected.
      find() {
        $.search_box.focus();
        $.search_box.select();
      },
      // ok: the thread is stored; else warning() says why not.
      stored(ok, warning) { state.store_ok = ok; state.warning = ok ? null : warning; update(); },
      // The notice about an unreadable stored thread (text() gives it in the
      // page's language); `kept`: the name its file was kept under in the
      // data folder, which Show in folder opens.
      notice(text, kept) {
        notice_text = text;
        notice_name = kept || '';
        show_notice();
        $.thread_notice_show.hidden = !kept;
        $.thread_notice.hidden = false;
      },
    };
  }

  return { create };
});
