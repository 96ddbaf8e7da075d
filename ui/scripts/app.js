// The page: wires the map, message and thread panels to the host.
//
// State lives here and flows down into the panels; each panel has one
// render function that draws it whole from the state. The map is kept as
// the exact text the back end sent (state.map.text) and passed back as is;
// its entries are read in the text's order for the grid, the map check and
// the fingerprint.
(function (root) {
  'use strict';
  const UI = root.VestraneUI;
  const { by_id, el, on } = UI.dom;
  const { call } = UI.host;
  const { map_entries, code_label } = UI.json_text;

  // Live output runs only for texts up to this many characters; longer ones
  // wait for the Encode or Decode button, so typing stays quick.
  const LIVE_LIMIT = 20000;
  const LIVE_DELAY_MS = 250;
  // Outputs up to this many characters are drawn code by code (boundaries,
  // pointing); longer ones are shown as plain text.
  const PIECES_LIMIT = 20000;
  // Longer outputs show only their beginning (see render_output).
  const OUTPUT_PREVIEW = 20000;
  // A thread entry shows at most this many characters of each text; copying
  // and exporting always use the whole text.
  const ENTRY_PREVIEW = 1500;
  // The busy indicator appears only for calls that take longer than this.
  const BUSY_DELAY_MS = 150;

  const state = {
    map: null, // {text, entries, fingerprint, check}
    map_kept: false, // false, or why the map is kept: 'file' (loaded) or true (saved)
    direction: 'encode', // what live output does
    live: true,
    result: null, // {action, input, output, map, pieces}
    thread: [], // [{entry, raw}], see thread.js
    thread_loaded: false,
    store_ok: true,
    pending: 0,
  };

  const $ = {};
  for (const id of [
    'new-map', 'load-map', 'save-card', 'save-map', 'map-empty', 'map-grid', 'map-check', 'map-check-title',
    'map-check-list', 'fingerprint', 'fingerprint-value', 'save-state', 'message-input', 'input-count', 'encode',
    'decode', 'live-toggle', 'live-note', 'busy', 'busy-text', 'copy-output', 'use-output', 'output', 'inspector',
    'add-to-thread', 'stale-note', 'thread-count', 'export-thread', 'clear-thread', 'thread-warning',
    'thread-warning-text', 'retry-store', 'thread-empty', 'thread-list', 'status', 'status-alert', 'confirm',
    'confirm-title', 'confirm-text', 'confirm-ok', 'confirm-cancel', 'confirm-other', 'shortcut-list',
    'drop-zone', 'thread-notice', 'thread-notice-text', 'thread-notice-close',
  ]) $[id.replace(/-/g, '_')] = by_id(id);

  // ---------------------------------------------------------------- status

  // Results and cancellations go to the polite status; errors and failed
  // calls to the alert, which screen readers announce at once.
  function say(text) {
    $.status_alert.textContent = '';
    $.status_alert.hidden = true;
    $.status.hidden = false;
    $.status.textContent = text;
  }

  function alarm(text) {
    $.status.textContent = '';
    $.status.hidden = true;
    $.status_alert.hidden = false;
    $.status_alert.textContent = '';
    // A new text node each time, so the same message is announced again.
    requestAnimationFrame(() => { $.status_alert.textContent = text; });
  }

  // Tells an error reply or a failed call in plain words.
  function tell_failure(what, reply, after) {
    const tail = after ? ' ' + after : '';
    if (reply.kind === 'error') alarm(what + ': ' + reply.message + tail);
    else alarm(what + '. The call to the program failed: ' + reply.message + tail);
  }

  let busy_count = 0;

  // Counts calls in flight (for idle()) and shows the busy indicator for
  // calls that take a while.
  async function track(label, promise) {
    state.pending++;
    if (label) busy_count++;
    const timer = label ? setTimeout(() => {
      $.busy_text.textContent = label;
      $.busy.hidden = false;
      $.output.setAttribute('aria-busy', 'true');
    }, BUSY_DELAY_MS) : null;
    try {
      return await promise;
    } finally {
      if (timer) clearTimeout(timer);
      state.pending--;
      if (label && --busy_count === 0) {
        $.busy.hidden = true;
        $.output.removeAttribute('aria-busy');
      }
    }
  }

  // ---------------------------------------------------------------- confirm

  let confirm_resolve = null;

  // Asks one question; resolves true (ok), false (cancel, Esc) or 'other'
  // (the third choice, when there is one).
  function confirm_dialog({ title, text, ok, cancel, other }) {
    if (confirm_resolve) confirm_resolve(false);
    $.confirm_title.textContent = title;
    $.confirm_text.textContent = text;
    $.confirm_ok.textContent = ok;
    $.confirm_cancel.textContent = cancel;
    $.confirm_other.hidden = !other;
    $.confirm_other.textContent = other || '';
    const back_to = document.activeElement;
    $.confirm.showModal();
    $.confirm_cancel.focus();
    return new Promise((resolve) => {
      confirm_resolve = (answer) => {
        confirm_resolve = null;
        if ($.confirm.open) $.confirm.close();
        if (back_to && back_to.focus) back_to.focus();
        resolve(answer);
      };
    });
  }

  on($.confirm_ok, 'click', () => confirm_resolve && confirm_resolve(true));
  on($.confirm_cancel, 'click', () => confirm_resolve && confirm_resolve(false));
  on($.confirm_other, 'click', () => confirm_resolve && confirm_resolve('other'));
  on($.confirm, 'cancel', (event) => {
    event.preventDefault();
    if (confirm_resolve) confirm_resolve(false);
  });

  // ---------------------------------------------------------------- map

  async function set_map(text, origin) {
    const entries = map_entries(text);
    if (!entries) {
      alarm('The program sent a map that cannot be read. The current map is unchanged.');
      return false;
    }
    let fingerprint;
    try {
      fingerprint = await UI.fingerprint.map_fingerprint(entries);
    } catch (e) {
      fingerprint = '—';
    }
    state.map = { text, entries, fingerprint, check: UI.map_check.check_map(entries) };
    state.map_kept = origin === 'file' ? 'file' : false;
    state.card_saved = false;
    render_map();
    render_message();
    render_thread();
    if (state.live && $.message_input.value) schedule_live(0);
    return true;
  }

  function render_map() {
    const map = state.map;
    const has_map = !!map;
    $.save_card.disabled = !has_map;
    $.save_map.disabled = !has_map;
    $.map_empty.hidden = has_map;
    $.map_grid.hidden = !has_map;
    $.fingerprint.hidden = !has_map;
    if (!has_map) {
      $.map_check.hidden = true;
      $.save_state.hidden = true;
      return;
    }
    $.fingerprint_value.textContent = map.fingerprint;
    $.fingerprint.title = 'The same map always shows the same fingerprint: compare it with your correspondent’s.';

    const cells = map.entries.map(({ key, code }) => {
      const notes = map.check.notes.get(key);
      const cell = el('li', { class: 'cell' + (notes ? ' flagged' : '') + (code.kind === 'string' ? '' : ' not-text') }, [
        el('span', { class: 'cell-key', text: key }),
        el('span', { class: 'cell-arrow', text: '→', attrs: { 'aria-hidden': 'true' } }),
        el('span', { class: 'visually-hidden', text: ' code ' }),
        el('span', { class: 'cell-code', text: code_label(code) }),
        notes ? el('span', { class: 'cell-flag', text: '!', attrs: { 'aria-hidden': 'true' } }) : null,
        notes ? el('span', { class: 'visually-hidden', text: ' (see the notes below the map)' }) : null,
      ]);
      cell.dataset.key = key;
      if (notes) cell.title = notes.join('\n');
      return cell;
    });
    $.map_grid.replaceChildren(...cells);
    $.map_grid.setAttribute('aria-label', 'Map entries, ' + map.entries.length + ', character and code');

    const findings = map.check.findings;
    $.map_check.hidden = findings.length === 0;
    if (findings.length) {
      $.map_check_title.textContent = map.entries.length === 0
        ? 'This map has no entries: encoding leaves every character as it is.'
        : 'This map is not shaped like a generated one. Decoded text may differ from the message because of:';
      $.map_check_list.replaceChildren(...findings.map((f) => el('li', { text: f.text })));
    }
    render_save_state();
  }

  function render_save_state() {
    $.save_state.hidden = !state.map;
    if (!state.map) return;
    $.save_state.textContent = state.map_kept === 'file'
      ? 'This map came from a file.'
      : state.map_kept ? 'This map is saved.'
        : state.card_saved ? 'Its card is saved, but a card cannot be loaded again: save the map file too.'
          : 'This map has not been saved yet.';
    $.save_state.classList.toggle('unsaved', !state.map_kept);
  }

  async function confirm_replace(verb) {
    if (!state.map || state.map_kept) return true;
    return confirm_dialog({
      title: 'Replace the unsaved map?',
      text: 'The current map (' + state.map.fingerprint + ') has not been saved. ' +
        'Messages encoded with it cannot be decoded without it. ' + verb,
      ok: 'Replace map',
      cancel: 'Keep current map',
    });
  }

  async function new_map() {
    if (!(await confirm_replace('Make a new map anyway?'))) {
      say('The current map is kept.');
      return;
    }
    const reply = await track('Making a map…', call('generate_map'));
    if (reply.kind !== 'result') return tell_failure('No new map was made', reply, 'The current map is unchanged.');
    if (await set_map(reply.value, 'made')) say('New map made, fingerprint ' + state.map.fingerprint + '. Save it before you share messages.');
  }

  async function load_map() {
    const reply = await track('Loading…', call('load_json_file'));
    if (reply.kind !== 'result') return tell_failure('The map file was not loaded', reply, 'The current map is unchanged.');
    if (reply.value === '') return say('No file chosen. The map is unchanged.');
    if (!(await confirm_replace('Load the map from the file anyway?'))) return say('The current map is kept.');
    return show_loaded_map(reply);
  }

  // A file dropped on the map: the same question as Load map file…, asked
  // before the file is read, then the same handling of the reply.
  async function load_dropped() {
    if (!(await confirm_replace('Load the map from the dropped file anyway?'))) return say('The current map is kept.');
    const reply = await track('Loading…', call('load_dropped_file'));
    if (reply.kind !== 'result') return tell_failure('The map file was not loaded', reply, 'The current map is unchanged.');
    if (reply.value === '') return alarm('The dropped file could not be read. The map is unchanged.');
    return show_loaded_map(reply);
  }

  async function show_loaded_map(reply) {
    if (typeof reply.value !== 'string') return alarm('The program answered the load with something other than a map. The map is unchanged.');
    if (await set_map(reply.value, 'file')) {
      const shaped = state.map.check.findings.length === 0;
      say('Map loaded, fingerprint ' + state.map.fingerprint + '.' +
        (shaped ? '' : ' It is not shaped like a generated map: see the notes below it.'));
    }
  }

  async function save_map(op, noun) {
    if (!state.map) return;
    const reply = await track('Saving…', call(op, state.map.text));
    if (reply.kind === 'result' && reply.value === true) {
      // Only the map file can be loaded again; a card is a picture.
      if (op === 'save_json') state.map_kept = true;
      else state.card_saved = true;
      render_save_state();
      say(noun + ' saved.');
    } else if (reply.kind === 'result') {
      say(noun + ' not saved (cancelled, or the file could not be written).');
    } else {
      tell_failure(noun + ' not saved', reply);
    }
  }

  // ---------------------------------------------------------------- message

  let live_timer = null;
  let run_seq = 0;

  function code_points(text) {
    let n = text.length;
    for (let i = 0; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (c >= 0xdc00 && c <= 0xdfff && i > 0) {
        const p = text.charCodeAt(i - 1);
        if (p >= 0xd800 && p <= 0xdbff) n--;
      }
    }
    return n;
  }

  function plural(n, word, words) {
    return n.toLocaleString('en') + ' ' + (n === 1 ? word : words || word + 's');
  }

  function render_message() {
    const has_map = !!state.map;
    const text = $.message_input.value;
    $.input_count.textContent = plural(code_points(text), 'character');
    $.encode.disabled = !has_map;
    $.decode.disabled = !has_map;
    const r = state.result;
    $.copy_output.disabled = !r;
    $.use_output.disabled = !r;
    $.add_to_thread.disabled = !r;
    const stale = !!r && r.input !== text;
    $.stale_note.hidden = !stale;
    $.output.classList.toggle('stale', stale);
    let note;
    if (!has_map) note = 'Make or load a map to encode and decode.';
    else if (!state.live) note = 'Live output is off: press Encode or Decode.';
    else if (text.length > LIVE_LIMIT) note = 'Live output waits for texts this long: press Encode or Decode.';
    else note = 'Live: as you type, the text is ' + (state.direction === 'encode' ? 'encoded' : 'decoded') + '.';
    $.live_note.textContent = note;
  }

  function cancel_live() {
    clearTimeout(live_timer);
    live_timer = null;
  }

  function schedule_live(delay) {
    cancel_live();
    if (!state.live || !state.map) return;
    const text = $.message_input.value;
    if (text.length > LIVE_LIMIT) return;
    live_timer = setTimeout(() => {
      live_timer = null;
      run(state.direction, true);
    }, delay);
  }

  async function run(action, live) {
    if (!state.map) {
      if (!live) alarm('There is no map yet: make a new map or load a map file first.');
      return;
    }
    if (!live) cancel_live();
    const input = $.message_input.value;
    const map = state.map;
    const seq = ++run_seq;
    const op = action === 'encode' ? 'encode_text' : 'decode_text';
    const label = action === 'encode' ? 'Encoding…' : 'Decoding…';
    const reply = await track(input.length > 5000 || !live ? label : null, call(op, input, map.text));
    if (seq !== run_seq) return; // a newer run has started
    if (reply.kind !== 'result') {
      tell_failure(action === 'encode' ? 'The text was not encoded' : 'The text was not decoded', reply);
      return;
    }
    if (typeof reply.value !== 'string') {
      alarm('The program answered with something other than text.');
      return;
    }
    state.direction = action;
    set_result({ action, input, output: reply.value, map });
    if (!live) {
      say((action === 'encode' ? 'Encoded ' : 'Decoded ') + plural(code_points(input), 'character') +
        ' into ' + plural(code_points(reply.value), 'character') + '.');
    }
  }

  function set_result({ action, input, output, map }) {
    let pieces = null;
    if (output.length <= PIECES_LIMIT && input.length <= PIECES_LIMIT) {
      if (action === 'encode') {
        pieces = UI.segments.segment(output, map.entries);
      } else {
        pieces = UI.segments.segment(input, map.entries);
        if (UI.segments.decoded_text(pieces) !== output) pieces = null;
      }
    }
    state.result = { action, input, output, map: map.fingerprint, pieces };
    active_piece = -1;
    render_output();
    render_message();
  }

  let active_piece = -1;

  function render_output() {
    const r = state.result;
    $.output.classList.remove('stale');
    if (!r) {
      $.output.replaceChildren(el('span', { class: 'output-placeholder', text: 'The encoded or decoded text appears here.' }));
      return;
    }
    $.output.classList.toggle('cipher', r.action === 'encode');
    if (!r.pieces) {
      // Drawing megabytes of text takes the web view seconds; a long output
      // shows its beginning, and Copy, Use as input and the thread take it whole.
      const long = r.output.length > OUTPUT_PREVIEW;
      $.output.replaceChildren(document.createTextNode(long ? r.output.slice(0, OUTPUT_PREVIEW) : r.output),
        long ? el('span', { class: 'output-more', text: ' …' }) : null);
      $.inspector.textContent = long
        ? 'Showing the first ' + OUTPUT_PREVIEW.toLocaleString('en') + ' of ' + plural(code_points(r.output), 'character') +
          '. Copy, Use as input and Add to thread take the whole text.'
        : r.output.length > PIECES_LIMIT
          ? 'This output is too long to show code by code.'
          : 'This output cannot be shown code by code.';
      return;
    }
    const nodes = [];
    let n = 0;
    for (const piece of r.pieces) {
      if (piece.key === null) {
        nodes.push(document.createTextNode(piece.text));
        continue;
      }
      const shown = r.action === 'encode' ? piece.text : piece.key;
      const span = el('span', { class: 'piece p' + (n % 2), text: shown });
      span.dataset.i = String(n);
      nodes.push(span);
      n++;
    }
    r.codes = r.pieces.filter((p) => p.key !== null);
    $.output.replaceChildren(...nodes);
    if (!r.output) {
      $.output.replaceChildren(el('span', { class: 'output-placeholder', text: 'The result is empty.' }));
    }
    $.inspector.textContent = r.codes.length
      ? (r.action === 'encode'
        ? 'Shaded blocks are single codes. Point at one, or step with ← →, to see the character it stands for.'
        : 'Point at a character, or step with ← →, to see the code it was read from.')
      : 'No codes of this map were found in the text.';
  }

  function piece_text(r, i) {
    const p = r.codes[i];
    const total = r.codes.length;
    const where = ' (' + (i + 1) + ' of ' + total + ')';
    return r.action === 'encode'
      ? '“' + p.text + '” stands for “' + p.key + '”' + where
      : '“' + p.key + '” was read from the code “' + p.text + '”' + where;
  }

  function show_piece(i, scroll) {
    const r = state.result;
    if (!r || !r.codes || i < 0 || i >= r.codes.length) return;
    const old = $.output.querySelector('.piece.active');
    if (old) old.classList.remove('active');
    const span = $.output.querySelector('.piece[data-i="' + i + '"]');
    if (span) {
      span.classList.add('active');
      if (scroll) span.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    }
    active_piece = i;
    $.inspector.textContent = piece_text(r, i);
    highlight_cell(r.codes[i].key);
  }

  function highlight_cell(key) {
    const lit = $.map_grid.querySelector('.cell.lit');
    if (lit) lit.classList.remove('lit');
    if (key === null) return;
    for (const cell of $.map_grid.children) {
      if (cell.dataset.key === key) { cell.classList.add('lit'); break; }
    }
  }

  function piece_of(node) {
    const element = node && (node.nodeType === 1 ? node : node.parentElement);
    const span = element && element.closest('.piece');
    return span && $.output.contains(span) ? Number(span.dataset.i) : -1;
  }

  async function copy_text(text) {
    try {
      if (navigator.clipboard && navigator.clipboard.writeText) {
        await navigator.clipboard.writeText(text);
        return true;
      }
    } catch (e) {
      // fall through to the selection copy
    }
    const area = el('textarea', { class: 'clipboard-helper', attrs: { 'aria-hidden': 'true', tabindex: '-1' } });
    area.value = text;
    document.body.append(area);
    const back_to = document.activeElement;
    area.select();
    let ok = false;
    try {
      ok = document.execCommand('copy');
    } catch (e) {
      ok = false;
    }
    area.remove();
    if (back_to && back_to.focus) back_to.focus();
    return ok;
  }

  async function copy_output() {
    if (!state.result) return;
    if (await copy_text(state.result.output)) say('Output copied.');
    else alarm('The output could not be copied. Select it and press Ctrl+C.');
  }

  function use_output() {
    const r = state.result;
    if (!r) return;
    $.message_input.value = r.output;
    state.direction = r.action === 'encode' ? 'decode' : 'encode';
    render_message();
    $.message_input.focus();
    say('The output is now the input. ' + (state.live ? 'Live output now ' + (state.direction === 'encode' ? 'encodes' : 'decodes') + ' it.' : ''));
    schedule_live(0);
  }

  // ---------------------------------------------------------------- thread

  let store_running = false;
  let store_again = false;

  async function load_thread() {
    const reply = await track(null, call('load_thread'));
    if (reply.kind === 'result' && typeof reply.value === 'string') {
      try {
        const stored = UI.thread.read_thread(reply.value);
        // Entries added before the stored thread arrived go after it.
        state.thread = stored.concat(state.thread);
        state.thread_loaded = true;
        render_thread();
        return true;
      } catch (e) {
        // fall through: the reply is unusable
      }
    }
    state.store_ok = false;
    render_thread();
    $.thread_warning_text.textContent = 'The stored thread could not be read, so nothing is stored for now: ' +
      'new entries stay in this window.';
    return false;
  }

  // After the first load: if the stored thread was unreadable, say so once,
  // with why and where its bytes were kept. A program without this
  // operation simply has nothing to say.
  async function tell_thread_load() {
    const reply = await track(null, call('last_thread_load'));
    if (reply.kind !== 'result' || typeof reply.value !== 'string') return;
    let found;
    try {
      found = JSON.parse(reply.value);
    } catch (e) {
      return;
    }
    if (!found || found.state !== 'unreadable') return;
    $.thread_notice_text.textContent = unreadable_notice(found.reason, found.kept_as);
    $.thread_notice.hidden = false;
  }

  function sentence(text) {
    const t = String(text || '').trim();
    if (!t) return '';
    return /[.!?]$/.test(t) ? t : t + '.';
  }

  function unreadable_notice(reason, kept_as) {
    const why = sentence(reason);
    return 'The stored thread could not be read.' + (why ? ' ' + why : '') + ' ' +
      (typeof kept_as === 'string' && kept_as
        ? 'Its file was kept, unchanged, as ' + kept_as + '. New entries start a new thread.'
        : 'Its file could not be kept aside, so it is not stored over: new entries stay in this window.');
  }

  // Stores the whole thread after every change. Stores run one at a time;
  // changes made meanwhile are stored by one more run with the latest thread.
  function store_thread() {
    store_again = true;
    if (store_running) return;
    store_running = true;
    state.pending++;
    (async () => {
      try {
        while (store_again) {
          store_again = false;
          // Never store over a thread that was not read: that would lose it.
          if (!state.thread_loaded && !(await load_thread())) break;
          const reply = await call('persist_thread', UI.thread.thread_json(state.thread));
          state.store_ok = reply.kind === 'result' && reply.value === true;
          if (!state.store_ok) {
            $.thread_warning_text.textContent = reply.kind === 'failed'
              ? 'Thread not saved: ' + reply.message + '. Your entries stay in this window; they are saved with the next change.'
              : 'Thread not saved: the thread file could not be written. Your entries stay in this window; they are saved with the next change.';
          }
          render_thread_warning();
        }
      } finally {
        store_running = false;
        state.pending--;
      }
    })();
  }

  function render_thread_warning() {
    $.thread_warning.hidden = state.store_ok;
  }

  function add_to_thread() {
    const r = state.result;
    if (!r) return;
    state.thread.push({ entry: UI.thread.make_entry(r.action, r.input, r.output, r.map), raw: null });
    render_thread();
    $.thread_list.scrollTop = $.thread_list.scrollHeight;
    say('Added to the thread (' + plural(state.thread.length, 'entry', 'entries') + ').');
    store_thread();
  }

  async function delete_entry(index) {
    if (index < 0 || index >= state.thread.length) return;
    state.thread.splice(index, 1);
    render_thread();
    const buttons = $.thread_list.querySelectorAll('.entry-delete');
    const next = buttons[Math.min(index, buttons.length - 1)];
    if (next) next.focus();
    else $.message_input.focus();
    say('Entry deleted.');
    store_thread();
  }

  async function clear_thread() {
    if (!state.thread.length) return;
    const ok = await confirm_dialog({
      title: 'Clear the whole thread?',
      text: 'All ' + plural(state.thread.length, 'entry', 'entries') +
        ' will be deleted. Export the thread first if you want to keep a copy.',
      ok: 'Clear thread',
      cancel: 'Keep entries',
    });
    if (!ok) return say('The thread is kept.');
    state.thread = [];
    render_thread();
    say('Thread cleared.');
    store_thread();
  }

  async function export_thread() {
    const content = UI.thread.export_text(state.thread, new Date());
    const reply = await track('Exporting…', call('save_thread', content));
    if (reply.kind === 'result' && reply.value === true) say('Thread exported.');
    else if (reply.kind === 'result') say('Thread not exported: no file was chosen.');
    else tell_failure('Thread not exported', reply);
  }

  function preview(text) {
    if (text.length <= ENTRY_PREVIEW) return text;
    return text.slice(0, ENTRY_PREVIEW) + '…';
  }

  function render_entry(item, index, now) {
    if (!item.entry) {
      return el('li', { class: 'entry unknown' }, [
        el('div', { class: 'entry-head' }, [
          el('span', { class: 'badge', text: 'Other' }),
          el('span', { class: 'entry-meta', text: 'An entry in a form this version does not know; it is kept as it is.' }),
          el('span', { class: 'toolbar-spacer' }),
          delete_button(index, 'the unknown entry ' + (index + 1)),
        ]),
        el('pre', { class: 'entry-text mono', text: preview(item.raw) }),
      ]);
    }
    const e = item.entry;
    const date = new Date(e.time);
    const encode = e.action === 'encode';
    const other_map = state.map && state.map.fingerprint !== e.map;
    const time = el('time', { class: 'entry-time', text: UI.thread.short_time(date, now), attrs: { datetime: e.time } });
    time.title = UI.thread.format_time(date);
    const block = (label, text, mono) => el('div', { class: 'entry-block' }, [
      el('span', { class: 'entry-label', text: label }),
      el('p', { class: 'entry-text' + (mono ? ' mono' : ''), text: preview(text) || '(empty)' }),
      text.length > ENTRY_PREVIEW
        ? el('span', { class: 'entry-more', text: plural(code_points(text), 'character') + ' in all; Copy and Export use the whole text.' })
        : null,
    ]);
    const copy = el('button', { class: 'button small ghost', text: 'Copy', attrs: { type: 'button', 'data-action': 'copy', 'data-index': String(index) } });
    copy.setAttribute('aria-label', 'Copy the output of entry ' + (index + 1));
    return el('li', { class: 'entry ' + e.action }, [
      el('div', { class: 'entry-head' }, [
        el('span', { class: 'badge ' + e.action, text: UI.thread.ACTIONS[e.action] }),
        time,
        el('span', { class: 'entry-map' + (other_map ? ' other' : ''), attrs: { title: other_map ? 'Fingerprint of the map used: not the current map' : 'Fingerprint of the map used' } }, [
          el('span', { class: 'visually-hidden', text: 'map ' }),
          document.createTextNode(e.map),
        ]),
        el('span', { class: 'toolbar-spacer' }),
        copy,
        delete_button(index, 'entry ' + (index + 1)),
      ]),
      block(encode ? 'Message' : 'Encoded text', e.input, !encode),
      block(encode ? 'Encoded text' : 'Message', e.output, encode),
    ]);
  }

  function delete_button(index, what) {
    const b = el('button', { class: 'button small ghost entry-delete', text: 'Delete', attrs: { type: 'button', 'data-action': 'delete', 'data-index': String(index) } });
    b.setAttribute('aria-label', 'Delete ' + what);
    return b;
  }

  function render_thread() {
    const items = state.thread;
    const now = new Date();
    $.thread_list.replaceChildren(...items.map((item, i) => render_entry(item, i, now)));
    $.thread_empty.hidden = items.length > 0;
    $.thread_count.textContent = items.length ? '(' + items.length + ')' : '';
    $.export_thread.disabled = items.length === 0;
    $.clear_thread.disabled = items.length === 0;
    render_thread_warning();
  }

  // ---------------------------------------------------------------- wiring

  // Runs a user action, counted from its first moment to its end, so idle()
  // also covers the steps between host calls.
  function act(fn) {
    return (...args) => {
      state.pending++;
      Promise.resolve()
        .then(() => fn(...args))
        .catch((e) => alarm('Something went wrong in the page: ' + (e && e.message ? e.message : String(e))))
        .finally(() => { state.pending--; });
    };
  }

  on($.new_map, 'click', act(new_map));
  on($.load_map, 'click', act(load_map));
  on($.save_card, 'click', act(() => save_map('save_svg', 'Card')));
  on($.save_map, 'click', act(() => save_map('save_json', 'Map file')));

  on($.message_input, 'input', () => {
    render_message();
    schedule_live(LIVE_DELAY_MS);
  });
  on($.live_toggle, 'change', () => {
    state.live = $.live_toggle.checked;
    render_message();
    if (state.live && $.message_input.value) schedule_live(0);
    say(state.live ? 'Live output is on.' : 'Live output is off.');
  });
  on($.encode, 'click', act(() => run('encode', false)));
  on($.decode, 'click', act(() => run('decode', false)));
  on($.copy_output, 'click', act(copy_output));
  on($.use_output, 'click', act(use_output));
  on($.add_to_thread, 'click', act(add_to_thread));

  on($.output, 'mouseover', (event) => {
    const i = piece_of(event.target);
    if (i >= 0) show_piece(i, false);
  });
  on($.output, 'keydown', (event) => {
    const r = state.result;
    if (!r || !r.codes || !r.codes.length) return;
    const last = r.codes.length - 1;
    let next = null;
    if (event.key === 'ArrowRight' || event.key === 'ArrowDown') next = Math.min(active_piece + 1, last);
    else if (event.key === 'ArrowLeft' || event.key === 'ArrowUp') next = Math.max(active_piece - 1, 0);
    else if (event.key === 'Home') next = 0;
    else if (event.key === 'End') next = last;
    if (next === null) return;
    event.preventDefault();
    show_piece(next, true);
  });
  on(document, 'selectionchange', () => {
    const selection = document.getSelection();
    if (!selection || selection.isCollapsed || !$.output.contains(selection.anchorNode)) return;
    const i = piece_of(selection.anchorNode);
    if (i >= 0) show_piece(i, false);
  });

  on($.thread_list, 'click', (event) => {
    const button = event.target.closest('button[data-action]');
    if (!button) return;
    const index = Number(button.dataset.index);
    if (button.dataset.action === 'delete') act(delete_entry)(index);
    else if (button.dataset.action === 'copy') {
      const item = state.thread[index];
      if (item && item.entry) {
        copy_text(item.entry.output).then((ok) => (ok ? say('Entry output copied.') : alarm('The entry could not be copied.')));
      }
    }
  });
  on($.export_thread, 'click', act(export_thread));
  on($.clear_thread, 'click', act(clear_thread));
  on($.retry_store, 'click', act(store_thread));
  on($.thread_notice_close, 'click', () => { $.thread_notice.hidden = true; });

  const mac = /Mac|iPhone|iPad/.test(navigator.platform || '');
  if (mac) for (const k of document.querySelectorAll('kbd[data-mod]')) k.textContent = '⌘';

  on(document, 'keydown', (event) => {
    if ($.confirm.open) return;
    const mod = mac ? event.metaKey : event.ctrlKey;
    if (!mod || event.altKey) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      if (state.map) act(run)(event.shiftKey ? 'decode' : 'encode', false);
      else alarm('There is no map yet: make a new map or load a map file first.');
    } else if (event.shiftKey && (event.key === 'C' || event.key === 'c')) {
      event.preventDefault();
      act(copy_output)();
    }
  });

  // ---------------------------------------------------------------- drops

  // A file dragged over the window: the map panel shows where it can be
  // dropped, and only there does the pointer say so. Every file drag is
  // taken by the page (preventDefault), so a drop never navigates.
  const map_panel = $.drop_zone.parentElement;
  let drag_depth = 0;

  function file_drag(event) {
    const types = event.dataTransfer && event.dataTransfer.types;
    return !!types && Array.prototype.indexOf.call(types, 'Files') >= 0;
  }

  function show_drop_zone(shown) {
    $.drop_zone.hidden = !shown;
    map_panel.classList.toggle('dropping', shown);
  }

  on(document, 'dragenter', (event) => {
    if (!file_drag(event)) return;
    event.preventDefault();
    drag_depth++;
    show_drop_zone(true);
  });
  on(document, 'dragover', (event) => {
    if (!file_drag(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = map_panel.contains(event.target) ? 'copy' : 'none';
  });
  on(document, 'dragleave', (event) => {
    if (!file_drag(event)) return;
    drag_depth = Math.max(0, drag_depth - 1);
    if (drag_depth === 0) show_drop_zone(false);
  });
  on(document, 'drop', (event) => {
    if (!file_drag(event)) return;
    event.preventDefault();
    drag_depth = 0;
    show_drop_zone(false);
    if (!map_panel.contains(event.target)) {
      alarm('To load a map file, drop it on the map. Nothing was changed.');
      return;
    }
    act(handle_drop)(Array.from(event.dataTransfer.files || [], (f) => f.name));
  });

  // What a drop of these file names does (see drop_verdict in the tests).
  async function handle_drop(names) {
    if ($.confirm.open) return alarm('Answer the open question first. Nothing was changed.');
    const verdict = drop_verdict(names);
    if (verdict === 'map') return load_dropped();
    alarm(verdict);
  }

  function drop_verdict(names) {
    if (names.length === 0) return 'Nothing that can be loaded was dropped. Nothing was changed.';
    if (names.length > 1) return 'Drop one map file at a time. Nothing was changed.';
    const name = names[0].toLowerCase();
    if (name.endsWith('.json')) return 'map';
    if (name.endsWith('.svg')) {
      return 'That is a map card: a picture of the map, which cannot be loaded. ' +
        'Drop the map file (.json) saved with it instead. Nothing was changed.';
    }
    return 'Only a map file (.json) can be loaded here. Nothing was changed.';
  }

  // ---------------------------------------------------------------- closing

  // Work that closing the window would lose: an unsaved map, a thread that
  // is not stored (yet).
  function at_risk() {
    return {
      map: !!state.map && state.map_kept !== 'file' && state.map_kept !== true,
      storing: store_running,
      store_failed: !state.store_ok,
    };
  }

  let closing = false;

  // Called by the window when the user asks to close it. true: close now.
  // false: the page takes over, asks, and closes the window itself
  // (close_window) if the user so decides.
  function request_close() {
    const risk = at_risk();
    if (!risk.map && !risk.storing && !risk.store_failed) return true;
    if (!closing) {
      closing = true;
      act(ask_close)();
    }
    return false;
  }

  async function ask_close() {
    try {
      // A store in progress: wait for it, then decide.
      while (store_running) await new Promise((r) => setTimeout(r, 50));
      let risk = at_risk();
      if (!risk.map && !risk.store_failed) return close_now();
      const lost = [];
      if (risk.map) lost.push('The map (' + state.map.fingerprint + ') has not been saved as a map file: messages encoded with it cannot be decoded without it.');
      if (risk.store_failed) lost.push('The thread could not be stored: entries added in this window will be lost.');
      const answer = await confirm_dialog({
        title: 'Close Vestrane?',
        text: lost.join(' '),
        ok: risk.map ? 'Save map file…' : 'Close anyway',
        other: risk.map ? 'Close anyway' : null,
        cancel: 'Cancel',
      });
      if (answer === false) return say('The window stays open.');
      if (answer === true && risk.map) {
        await save_map('save_json', 'Map file');
        if (state.map_kept !== true) return; // not saved: the window stays
      }
      return close_now();
    } finally {
      closing = false;
    }
  }

  async function close_now() {
    const reply = await call('close_window');
    if (reply.kind !== 'result') alarm('The window could not be closed: ' + reply.message + '.');
  }

  // Resolves once no call is in flight (used by the window tests).
  function idle() {
    return new Promise((resolve) => {
      const check = () => (state.pending === 0 && !live_timer ? resolve(true) : setTimeout(check, 20));
      check();
    });
  }

  UI.app = { idle, state, drop_verdict, handle_drop };
  UI.request_close = request_close;

  render_map();
  render_message();
  render_thread();
  say('Ready. Make a new map or load a map file to begin.');
  act(async () => {
    await load_thread();
    await tell_thread_load();
  })();
})(self);
