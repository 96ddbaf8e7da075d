// The page's controller: it makes the panels (map, message, thread, status,
// confirm), passes each its part of what the program answered, and carries
// out what they ask for through the host. Each panel keeps its own state
// and draws it in its own update(); nothing here touches their elements.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'app', ['dom', 'host', 'json_text', 'map_check', 'fingerprint', 'thread', 'wording', 'status_panel',
    'confirm_panel', 'map_panel', 'message_panel', 'thread_panel'],
  function (dom, host, json_text, map_check, fingerprint, thread, wording, status_panel, confirm_panel, map_panel,
    message_panel, thread_panel) {
  'use strict';
  const { el, on } = dom;
  const { call } = host;

  let pending = 0; // user actions and calls in flight, for idle()

  // Runs a user action, counted from its first moment to its end.
  function act(fn) {
    return (...args) => {
      pending++;
      return Promise.resolve()
        .then(() => fn(...args))
        .catch((e) => status.alarm('Something went wrong in the page: ' + (e && e.message ? e.message : String(e))))
        .finally(() => { pending--; });
    };
  }

  const status = status_panel.create();
  const confirm = confirm_panel.create();
  const failure = (what, reply, after) => status.alarm(wording.failure(what, reply, after));

  const map = map_panel.create({
    new_map: act(new_map),
    load_map: act(load_map),
    save_card: act(save_card),
    save_map: act(save_map_file),
  });
  const message = message_panel.create({
    convert: (action, text, m) => call(action === 'encode' ? 'encode_text' : 'decode_text', text, m.text),
    busy: status.busy,
    copy: copy_text,
    add: add_to_thread,
    say: status.say,
    alarm: status.alarm,
    failure,
    light: map.light,
  });
  const thread_view = thread_panel.create({
    copy: copy_text,
    changed: store_thread,
    say: status.say,
    alarm: status.alarm,
    export: act(export_thread),
    clear: act(clear_thread),
    retry: act(store_thread),
  });

  // ---------------------------------------------------------------- map

  // The map is kept as the exact text the back end sent and passed back as is;
  // its entries are read in the text's order.
  async function set_map(text, from_file) {
    const entries = json_text.map_entries(text);
    if (!entries) {
      status.alarm('The program sent a map that cannot be read. The current map is unchanged.');
      return null;
    }
    let fp;
    try {
      fp = await fingerprint.map_fingerprint(entries);
    } catch (e) {
      fp = '—';
    }
    const m = {
      id: {}, text, entries, fingerprint: fp, check: map_check.check_map(entries),
      drawable: entries.every((e) => e.code.kind === 'string'),
    };
    map.set_map(m, from_file);
    message.set_map(m);
    thread_view.set_map(fp);
    return m;
  }

  async function may_replace(verb) {
    if (!map.unsaved()) return true;
    return confirm.ask({
      title: 'Replace the unsaved map?',
      text: 'The current map (' + map.state.map.fingerprint + ') has not been saved as a map file. ' +
        'Messages encoded with it cannot be decoded without it. ' + verb,
      ok: 'Replace map',
      cancel: 'Keep current map',
    });
  }

  async function new_map() {
    if (!(await may_replace('Make a new map anyway?'))) return status.say('The current map is kept.');
    const reply = await status.busy('Making a map…', call('generate_map'));
    if (reply.kind !== 'result') return failure('No new map was made', reply, 'The current map is unchanged.');
    const m = await set_map(reply.value, false);
    if (m) status.say('New map made, fingerprint ' + m.fingerprint + '. Save the map file before you share messages.');
  }

  async function load_map() {
    const reply = await status.busy('Loading…', call('load_json_file'));
    if (reply.kind !== 'result') return failure('The map file was not loaded', reply, 'The current map is unchanged.');
    if (reply.value === '') return status.say('No file chosen. The map is unchanged.');
    if (!(await may_replace('Load the map from the file anyway?'))) return status.say('The current map is kept.');
    return show_loaded(reply);
  }

  // A file dropped on the map: the same question as Load map file…, asked
  // before the file is read, then the same handling of the reply.
  async function load_dropped() {
    if (!(await may_replace('Load the map from the dropped file anyway?'))) return status.say('The current map is kept.');
    const reply = await status.busy('Loading…', call('load_dropped_file'));
    if (reply.kind !== 'result') return failure('The map file was not loaded', reply, 'The current map is unchanged.');
    if (reply.value === '') return status.alarm('The dropped file did not reach the program. The map is unchanged.');
    return show_loaded(reply);
  }

  async function show_loaded(reply) {
    if (typeof reply.value !== 'string') {
      return status.alarm('The program answered the load with something other than a map. The map is unchanged.');
    }
    const m = await set_map(reply.value, true);
    if (m) {
      status.say('Map loaded, fingerprint ' + m.fingerprint + '.' +
        (m.check.findings.length ? ' It is not shaped like a generated map: see the notes below it.' : ''));
    }
  }

  async function save_card() {
    const m = map.state.map;
    if (!m) return;
    if (!m.drawable) {
      const bad = m.entries.find((e) => e.code.kind !== 'string');
      return status.alarm('This map cannot be drawn as a card: the code of “' + bad.key + '” is not text. ' +
        'Save the map file instead.');
    }
    const reply = await status.busy('Saving…', call('save_svg', m.text));
    if (reply.kind === 'result' && reply.value === true) {
      map.saved('card');
      status.say('Card saved. A card is a picture of the map: keep the map file too, to load the map again.');
    } else if (reply.kind === 'result') {
      status.say('Card not saved (cancelled, or the file could not be written).');
    } else failure('Card not saved', reply);
  }

  async function save_map_file() {
    const m = map.state.map;
    if (!m) return false;
    const reply = await status.busy('Saving…', call('save_json', m.text));
    if (reply.kind === 'result' && reply.value === true) {
      map.saved('file');
      status.say('Map file saved.');
      return true;
    }
    if (reply.kind === 'result') status.say('Map file not saved (cancelled, or the file could not be written).');
    else failure('Map file not saved', reply);
    return false;
  }

  // ---------------------------------------------------------------- thread

  let thread_loaded = false;
  let store_running = false;
  let store_again = false;

  async function load_thread() {
    const reply = await call('load_thread');
    if (reply.kind === 'result' && typeof reply.value === 'string') {
      try {
        thread_view.loaded(thread.read_thread(reply.value));
        thread_loaded = true;
        return true;
      } catch (e) {
        // the reply is unusable
      }
    }
    thread_view.stored(false, 'The stored thread could not be read, so nothing is stored for now: new entries stay in this window.');
    return false;
  }

  // If the stored thread was unreadable, says so once, with why and where
  // its bytes were kept. A program without this operation has nothing to say.
  async function tell_thread_load() {
    const reply = await call('last_thread_load');
    if (reply.kind !== 'result' || typeof reply.value !== 'string') return;
    let found;
    try {
      found = JSON.parse(reply.value);
    } catch (e) {
      return;
    }
    if (found && found.state === 'unreadable') thread_view.notice(wording.unreadable_notice(found.reason, found.kept_as));
  }

  // Stores the whole thread after every change. Stores run one at a time;
  // changes made meanwhile are stored by one more run with the latest thread.
  // A store starts after the frame that shows the change: making the text
  // of a long thread takes a while, and the change is seen at once.
  function store_thread() {
    store_again = true;
    if (store_running) return;
    store_running = true;
    pending++;
    requestAnimationFrame(() => setTimeout(store_loop, 0));
  }

  function store_loop() {
    (async () => {
      try {
        while (store_again) {
          store_again = false;
          // Never store over a thread that was not read: that would lose it.
          if (!thread_loaded && !(await load_thread())) break;
          const reply = await call('persist_thread', thread.thread_json(thread_view.state.items));
          const ok = reply.kind === 'result' && reply.value === true;
          thread_view.stored(ok, ok ? '' : (reply.kind === 'failed'
            ? 'Thread not saved: ' + reply.message + '. Your entries stay in this window; they are saved with the next change.'
            : 'Thread not saved: the thread file could not be written. Your entries stay in this window; they are saved with the next change.'));
        }
      } finally {
        store_running = false;
        pending--;
      }
    })();
  }

  function add_to_thread(r) {
    thread_view.add(thread.make_item(thread.make_entry(r.action, r.input, r.output, map.state.map.fingerprint)));
    status.say('Added to the thread (' + wording.plural(thread_view.state.items.length, 'entry', 'entries') + ').');
    store_thread();
  }

  async function clear_thread() {
    const n = thread_view.state.items.length;
    if (!n) return;
    const ok = await confirm.ask({
      title: 'Clear the whole thread?',
      text: 'All ' + wording.plural(n, 'entry', 'entries') + ' will be deleted. Export the thread first if you want to keep a copy.',
      ok: 'Clear thread',
      cancel: 'Keep entries',
      danger: true,
      focus_after: (answer) => (answer ? dom.by_id('message-input') : null),
    });
    if (!ok) return status.say('The thread is kept.');
    thread_view.clear();
    status.say('Thread cleared.');
    store_thread();
  }

  async function export_thread() {
    const content = thread.export_text(thread_view.state.items, new Date());
    const reply = await status.busy('Exporting…', call('save_thread', content));
    if (reply.kind === 'result' && reply.value === true) status.say('Thread exported.');
    else if (reply.kind === 'result') status.say('Thread not exported: no file was chosen.');
    else failure('Thread not exported', reply);
  }

  // ---------------------------------------------------------------- clipboard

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

  // ---------------------------------------------------------------- drops

  // A file dragged over the window: the map panel shows where it can be
  // dropped, and only there does the pointer say so. Every file drag is
  // taken by the page (preventDefault), so a drop never navigates. A drag
  // from another program shows WebKit's page only its address types
  // (text/uri-list), and its drop neither files nor addresses: the kit then
  // tells the page the dropped names itself (the 'vestrane-drop' event).
  let drag_depth = 0;
  let over_map = false;      // where the drag was seen last
  let dom_drop_at = -Infinity; // when the page's own drop last named the files

  function file_drag(event) {
    const types = event.dataTransfer && event.dataTransfer.types;
    return !!types && ['Files', 'text/uri-list'].some((type) => Array.prototype.indexOf.call(types, type) >= 0);
  }

  function dropped(names, on_map) {
    drag_depth = 0;
    map.dropping(false);
    if (!on_map) return status.alarm('To load a map file, drop it on the map. Nothing was changed.');
    if (confirm.is_open()) return status.alarm('Answer the open question first. Nothing was changed.');
    const verdict = wording.drop_verdict(names);
    if (verdict === 'map') act(load_dropped)();
    else status.alarm(verdict);
  }

  on(document, 'dragenter', (event) => {
    if (!file_drag(event)) return;
    event.preventDefault();
    drag_depth++;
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
    drag_depth = Math.max(0, drag_depth - 1);
    if (drag_depth === 0) map.dropping(false);
  });
  on(document, 'drop', (event) => {
    if (!file_drag(event)) return;
    event.preventDefault();
    over_map = map.contains(event.target);
    const files = Array.from(event.dataTransfer.files || [], (f) => f.name);
    if (files.length === 0) {
      // Named by the kit's event, which may come before or after this one.
      drag_depth = 0;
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

  // ---------------------------------------------------------------- closing

  let closing = false;

  function at_risk() {
    return { map: map.unsaved(), storing: store_running, store_failed: !thread_view.state.store_ok };
  }

  // Called by the window when the user asks to close it. true: close now.
  // false: the page takes over; it waits for a store in progress, asks when
  // work would be lost, and closes the window itself (close_window).
  function request_close() {
    const risk = at_risk();
    if (!risk.map && !risk.storing && !risk.store_failed) return true;
    if (!closing) act(ask_close)();
    return false;
  }

  async function ask_close() {
    closing = true;
    try {
      while (store_running) await new Promise((r) => setTimeout(r, 50));
      const risk = at_risk();
      if (!risk.map && !risk.store_failed) return close_now();
      const lost = [];
      if (risk.map) {
        lost.push('The map (' + map.state.map.fingerprint + ') has not been saved as a map file: ' +
          'messages encoded with it cannot be decoded without it.');
      }
      if (risk.store_failed) lost.push('The thread could not be stored: entries added in this window will be lost.');
      const answer = await confirm.ask({
        title: 'Close Vestrane?',
        text: lost.join(' '),
        ok: risk.map ? 'Save map file…' : 'Close anyway',
        other: risk.map ? 'Close anyway' : null,
        cancel: 'Cancel',
      });
      if (answer === false) return status.say('The window stays open.');
      if (answer === true && risk.map && !(await save_map_file())) return undefined;
      return close_now();
    } finally {
      closing = false;
    }
  }

  async function close_now() {
    const reply = await call('close_window');
    if (reply.kind !== 'result') status.alarm(wording.failure('The window could not be closed', reply));
  }

  // ---------------------------------------------------------------- keys

  const mac = /Mac|iPhone|iPad/.test(navigator.platform || '');
  if (mac) for (const k of document.querySelectorAll('kbd[data-mod]')) k.textContent = '⌘';
  const ZOOMS = [0.67, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2];
  let zoom = 3;

  function set_zoom(step) {
    zoom = step === 0 ? 3 : Math.min(ZOOMS.length - 1, Math.max(0, zoom + step));
    document.documentElement.style.zoom = String(ZOOMS[zoom]);
    status.say('Zoom ' + Math.round(ZOOMS[zoom] * 100) + '%.');
  }

  on(document, 'keydown', (event) => {
    if (confirm.is_open()) return;
    const mod = mac ? event.metaKey : event.ctrlKey;
    if (!mod || event.altKey) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      message.run(event.shiftKey ? 'decode' : 'encode', false);
    } else if (event.shiftKey && (event.key === 'C' || event.key === 'c')) {
      event.preventDefault();
      message.copy();
    } else if (event.key === '+' || event.key === '=') {
      event.preventDefault();
      set_zoom(1);
    } else if (event.key === '-' || event.key === '_') {
      event.preventDefault();
      set_zoom(-1);
    } else if (event.key === '0') {
      event.preventDefault();
      set_zoom(0);
    }
  });

  // ---------------------------------------------------------------- start

  // Resolves once nothing is in flight (used by the window tests).
  function idle() {
    return new Promise((resolve) => {
      const check = () => (pending === 0 && !message.busy() ? resolve(true) : setTimeout(check, 20));
      check();
    });
  }

  message.update();
  map.update();
  thread_view.update();
  status.say('Ready. Make a new map or load a map file to begin.');
  act(async () => {
    await load_thread();
    // The first frame with the stored thread drawn (read by the window benchmark).
    requestAnimationFrame(() => { document.documentElement.dataset.threadShown = String(performance.now()); });
    await tell_thread_load();
  })();

  // The hook the window calls when the user asks to close it.
  self.VestraneUI.request_close = request_close;

  return {
    idle,
    request_close,
    panels: { map, message, thread: thread_view, status, confirm },
    pending: () => pending + (message.busy() ? 1 : 0),
  };
});
