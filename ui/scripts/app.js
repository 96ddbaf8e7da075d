// The page's controller: it makes the panels (map, message, thread, status,
// confirm) and the page-wide parts (storing, drops, closing, keys), passes
// each its part of what the program answered, and carries out what they ask
// for through the host. Each panel keeps its own state and draws it in its
// own update(); nothing here touches their elements.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'app', ['dom', 'host', 'json_text', 'map_check', 'fingerprint', 'thread', 'wording', 'status_panel',
    'confirm_panel', 'map_panel', 'message_panel', 'thread_panel', 'store_loop', 'drops', 'closing', 'keys',
    'help_panel', 'privacy_panel', 'key_sheet', 'language_choice'],
  function (dom, host, json_text, map_check, fingerprint, thread, wording, status_panel, confirm_panel, map_panel,
    message_panel, thread_panel, store_loop, drops, closing, keys, help_panel, privacy_panel, key_sheet, language_choice) {
  'use strict';
  const { el, by_id } = dom;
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

  const message_root = by_id('message-panel');
  const message_input = by_id('message-input');
  const status = status_panel.create(by_id('status-bar'), message_root);
  const confirm = confirm_panel.create(by_id('confirm'), message_input);
  const failure = (what, reply, after) => status.alarm(wording.failure(what, reply, after));

  const map = map_panel.create(by_id('map-panel'), {
    new_map: act(new_map),
    load_map: act(load_map),
    save_card: act(save_card),
    save_map: act(save_map_file),
    print_key: act(print_key),
  });
  const sheet = key_sheet.create(by_id('print-ask'), by_id('key-sheet'));
  const message = message_panel.create(message_root, {
    convert: (action, text, m) => call(action === 'encode' ? 'encode_text' : 'decode_text', text, m.text),
    convert_file: act(convert_file),
    busy: status.busy_output,
    copy: copy_text,
    add: add_to_thread,
    say: status.say,
    alarm: status.alarm,
    failure,
    light: map.light,
    live_changed: (live) => remember_view({ live_output: live }),
  });
  const thread_view = thread_panel.create(by_id('thread-panel'), {
    copy: copy_text,
    changed: store_thread,
    say: status.say,
    alarm: status.alarm,
    export: act(export_thread),
    clear: act(clear_thread),
    retry: act(store_thread),
    leave: () => message_input.focus(),
    show_folder: act(show_data_folder),
    decode: decode_entry,
  });

  async function show_data_folder() {
    const reply = await call('show_data_folder');
    if (reply.kind === 'result' && reply.value === true) status.say('The data folder opens in the file manager.');
    else status.alarm('The data folder could not be opened. It is the folder .vestrane in your home folder.');
  }

  // ---------------------------------------------------------------- map

  // What a failed map action left as it was: the map, or with none yet, all.
  const unchanged = () => (map.state.map ? 'The current map is unchanged.' : 'Nothing was changed.');

  // The map is kept as the exact text the back end sent and passed back as is;
  // its entries are read in the text's order.
  async function set_map(text, from_file) {
    const entries = json_text.map_entries(text);
    if (!entries) {
      status.alarm('The program sent a map that cannot be read. ' + unchanged());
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
      card_problem: map_check.card_problem(entries),
    };
    map.set_map(m, from_file);
    message.set_map(m);
    thread_view.set_map(fp);
    return m;
  }

  // Whether the current map may be replaced: at once when it is kept in a
  // map file; otherwise the user is asked, and may save it first.
  async function may_replace(verb) {
    if (!map.unsaved()) return true;
    const answer = await confirm.ask({
      title: 'Replace the unsaved map?',
      text: 'The current map (' + map.state.map.fingerprint + ') has not been saved as a map file. ' +
        'Messages encoded with it cannot be decoded without it. ' + verb,
      ok: 'Replace map',
      other: 'Save map file…',
      cancel: 'Keep current map',
    });
    if (answer === 'other') return save_map_file();
    return answer === true;
  }

  async function new_map() {
    if (!(await may_replace('Make a new map anyway?'))) return status.say('The current map is kept.');
    const reply = await status.busy('Making a map…', call('generate_map'));
    if (reply.kind !== 'result') return failure('No new map was made', reply, unchanged());
    const m = await set_map(reply.value, false);
    if (m) status.say('New map made, fingerprint ' + m.fingerprint + '. Save the map file before you share messages.');
  }

  async function load_map() {
    const reply = await status.busy('Loading…', call('load_json_file'));
    if (reply.kind !== 'result') return failure('The map file was not loaded', reply, unchanged());
    if (reply.value === '') return status.say('No file chosen. ' + unchanged());
    if (!(await may_replace('Load the map from the file anyway?'))) return status.say('The current map is kept.');
    return show_loaded(reply);
  }

  // A file dropped on the map: the same question as Load map file…, asked
  // before the file is read, then the same handling of the reply.
  async function load_dropped() {
    if (!(await may_replace('Load the map from the dropped file anyway?'))) return status.say('The current map is kept.');
    const reply = await status.busy('Loading…', call('load_dropped_file'));
    if (reply.kind !== 'result') return failure('The map file was not loaded', reply, unchanged());
    if (reply.value === '') return status.alarm('The dropped item could not be read as a map file. ' + unchanged());
    return show_loaded(reply);
  }

  async function show_loaded(reply) {
    if (typeof reply.value !== 'string') {
      return status.alarm('The program answered the load with something other than a map. ' + unchanged());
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
    if (m.card_problem) {
      return status.alarm('This map cannot be drawn as a card: ' + m.card_problem + ' Save the map file instead.');
    }
    const reply = await status.busy('Saving…', call('save_svg', m.text));
    if (reply.kind === 'result' && reply.value === true) {
      map.saved('card');
      status.say((await saved_as('card', 'Card saved.')) +
        ' A card is a picture of the map: keep the map file too, to load the map again.');
    } else if (reply.kind === 'result') {
      await tell_not_saved('card', 'Card not saved (cancelled, or the file could not be written).');
    } else failure('Card not saved', reply);
  }

  async function save_map_file() {
    const m = map.state.map;
    if (!m) return false;
    const reply = await status.busy('Saving…', call('save_json', m.text));
    if (reply.kind === 'result' && reply.value === true) {
      map.saved('file');
      status.say(await saved_as('map', 'Map file saved.'));
      return true;
    }
    if (reply.kind === 'result') await tell_not_saved('map', 'Map file not saved (cancelled, or the file could not be written).');
    else failure('Map file not saved', reply);
    return false;
  }

  // Asks for a label, lays out the key sheet and has the window print the
  // page, which shows only the sheet on paper.
  async function print_key() {
    const m = map.state.map;
    if (!m) return status.alarm('There is no map to print. Make a new map or load a map file first.');
    const refused = key_sheet.content(m.entries, m.fingerprint, '', new Date()).refused;
    if (refused) return status.alarm(refused);
    const label = await sheet.ask_label();
    if (label === null) return status.say('Nothing was printed.');
    const reply = await sheet.printing((async () => {
      sheet.fill(key_sheet.content(m.entries, m.fingerprint, label, new Date()));
      return status.busy('Printing…', call('print_page'));
    })());
    if (reply.kind === 'result' && reply.value === true) {
      status.say('Print dialog closed. A printed key is as secret as the map file: keep the paper safe.');
    } else if (reply.kind === 'result') {
      status.alarm('The key sheet could not be printed: this window cannot print.');
    } else failure('The key sheet was not printed', reply);
  }

  // How the last save through a dialog ended, as the program tells it
  // ({state, name, reason}); null from a program that cannot tell.
  function last_save() {
    return host.report('last_save');
  }

  // "Saved as map1.json.": the saved file by its name.
  async function saved_as(kind, fallback) {
    const outcome = await last_save();
    return (outcome && outcome.state === 'saved' && wording.save_outcome(kind, outcome)) || fallback;
  }

  // A save that answered false: no file chosen, or failed (with why).
  async function tell_not_saved(kind, fallback) {
    const outcome = await last_save();
    const said = outcome && outcome.state !== 'saved' ? wording.save_outcome(kind, outcome) : null;
    if (!said) status.say(fallback);
    else if (outcome.state === 'failed') status.alarm(said);
    else status.say(said);
  }

  // ---------------------------------------------------------------- files

  // A whole text file encoded or decoded with the current map and saved
  // through a save dialog; the page shows a summary, not the text.
  async function convert_file(action) {
    const m = map.state.map;
    if (!m) return status.alarm('There is no map yet: make a new map or load a map file first.');
    const encode = action === 'encode';
    const reply = await status.busy(encode ? 'Encoding the file…' : 'Decoding the file…',
      call(encode ? 'encode_file' : 'decode_file', m.text));
    const not_done = encode ? 'The file was not encoded' : 'The file was not decoded';
    if (reply.kind !== 'result') return failure(not_done, reply, 'Nothing was saved.');
    if (reply.value === '') return status.say('No file chosen. Nothing was saved.');
    let summary = null;
    try {
      summary = JSON.parse(reply.value);
    } catch (e) {
      summary = null;
    }
    if (!summary || typeof summary.source !== 'string' || typeof summary.saved !== 'string' ||
        typeof summary.characters !== 'number') {
      return status.alarm('The program answered with something other than a summary of the file.');
    }
    return status.say(wording.file_converted(action, summary));
  }

  // ---------------------------------------------------------------- thread

  let thread_loaded = false;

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
    const found = await host.report('last_thread_load');
    if (found && found.state === 'unreadable') {
      thread_view.notice(wording.unreadable_notice(found.reason, found.kept_as), !!found.kept_as);
    }
  }

  // A store starts after the frame that shows the change: making the text
  // of a long thread takes a while, and the change is seen at once.
  const stores = store_loop.create({
    ready: () => (thread_loaded ? Promise.resolve(true) : load_thread()),
    text: () => thread.thread_json(thread_view.state.items),
    persist: (text) => call('persist_thread', text),
    stored: (ok, warning) => thread_view.stored(ok, warning),
    later: (fn) => requestAnimationFrame(() => setTimeout(fn, 0)),
    track: (n) => { pending += n; },
  });
  function store_thread() {
    stores.request();
  }

  function add_to_thread(r) {
    const keeps = privacy.keeps();
    thread_view.add(thread.make_item(thread.entry_for(keeps, r.action, r.input, r.output, map.state.map.fingerprint)));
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
      focus_after: (answer) => (answer ? message_input : null),
    });
    if (!ok) return status.say('The thread is kept.');
    thread_view.clear();
    status.say('Thread cleared. Undo brings the entries back.');
    store_thread();
  }

  // Decode on an entry that keeps only its encoded text: the message, with
  // the current map (which the panel has checked is the entry's); null when
  // it could not be decoded, which is told.
  async function decode_entry(entry) {
    const m = map.state.map;
    if (!m) return null;
    pending++;
    try {
      const reply = await call('decode_text', entry.encoded, m.text);
      if (reply.kind === 'result' && typeof reply.value === 'string') return reply.value;
      failure('The entry was not decoded', reply);
      return null;
    } finally {
      pending--;
    }
  }

  // Thread privacy: what new entries keep, remembered by the program like
  // the zoom; and keeping only the encoded text of the entries there are.
  const privacy = privacy_panel.create(by_id('privacy'), {
    chosen: (keeps) => {
      thread_view.set_keeps(keeps);
      remember_view({ thread_keeps: keeps });
      status.say(keeps === 'encoded'
        ? 'New entries keep only the encoded text; the message is not stored.'
        : 'New entries keep the message and its result.');
    },
    with_message: () => thread.count_with_message(thread_view.state.items),
    convert: act(keep_encoded_only),
  });
  dom.on(by_id('privacy-button'), 'click', () => privacy.open());

  async function keep_encoded_only() {
    const n = thread.count_with_message(thread_view.state.items);
    if (!n) return status.say('No entry keeps a message: nothing to change.');
    const ok = await confirm.ask({
      title: 'Keep only the encoded text?',
      text: wording.plural(n, 'entry', 'entries') + ' will lose ' + (n === 1 ? 'its' : 'their') + ' plain message; ' +
        'only the encoded text, the time and the map’s fingerprint stay. This cannot be undone: ' +
        'the message comes back only by decoding with the map. Export the thread first if you want a copy.',
      ok: 'Keep encoded text only',
      cancel: 'Keep messages',
      danger: true,
    });
    if (!ok) return status.say('The entries are kept as they were.');
    const changed = thread_view.keep_encoded_only();
    status.say(wording.plural(changed, 'entry now keeps', 'entries now keep') + ' only the encoded text.');
  }

  async function export_thread() {
    const content = thread.export_text(thread_view.state.items, new Date());
    const reply = await status.busy('Exporting…', call('save_thread', content));
    if (reply.kind === 'result' && reply.value === true) status.say(await saved_as('export', 'Thread exported.'));
    else if (reply.kind === 'result') await tell_not_saved('export', 'Thread not exported: no file was chosen.');
    else {
      // A write that failed is told by why; any other failed call as such.
      const outcome = await last_save();
      if (outcome && outcome.state === 'failed') status.alarm(wording.save_outcome('export', outcome));
      else failure('Thread not exported', reply);
    }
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

  // ---------------------------------------------------------------- drops, closing, keys

  drops.create({ map, asking: () => confirm.is_open(), alarm: status.alarm, load: act(load_dropped) });

  // The skip link puts the keyboard in the message box itself: following its
  // #fragment showed the box focused while typed keys went nowhere.
  dom.on(document.querySelector('.skip-link'), 'click', (event) => {
    event.preventDefault();
    message_input.focus();
  });

  const close = closing.create({
    risk: () => ({
      map: map.unsaved() ? map.state.map.fingerprint : null,
      storing: stores.running(),
      store_failed: !thread_view.state.store_ok,
    }),
    ask: (q) => confirm.ask(q),
    save_map: save_map_file,
    call,
    say: status.say,
    alarm: status.alarm,
    act,
  });
  const close_now = () => close.close_now();

  // Zoom and Live output are kept by the program for the next start. A
  // program that cannot keep them leaves the page at its defaults.
  function remember_view(view) {
    call('keep_view_settings', JSON.stringify(view));
  }

  // Help and About; the version and the data folder come from the program.
  const help = help_panel.create(by_id('help'), by_id('about'), by_id('shortcut-list'), {
    facts: () => host.report('about_facts'),
    show_folder: act(show_data_folder),
  });
  dom.on(by_id('help-button'), 'click', () => help.open_help());

  const zoom_keys = keys.create({
    asking: () => confirm.is_open() || help.is_open() || privacy.is_open() || sheet.is_open(),
    help: () => help.open_help(),
    run: (action) => message.run(action, false),
    copy: () => message.copy(),
    new_map: act(new_map),
    load_map: act(load_map),
    save_map: act(save_map_file),
    save_card: act(save_card),
    print_key: act(print_key),
    close: act(() => close.request_close() && close_now()),
    zoom: async (factor) => {
      const reply = await call('zoom_page', factor);
      const ok = reply.kind === 'result' && reply.value === true;
      if (ok) remember_view({ zoom_percent: Math.round(factor * 100) });
      return ok;
    },
    undo: () => thread_view.undo(),
    find: () => thread_view.find(),
    say: status.say,
    alarm: status.alarm,
  });

  // The page's language, chosen in About or the system's.
  const language = language_choice.create(by_id('language-choice'), {
    system: () => call('system_language'),
    view: () => host.report('view_settings'),
    remember: (tag) => remember_view({ language: tag }),
    changed: () => { map.update(); message.update(); thread_view.update(); },
  });

  async function restore_view() {
    const view = await host.report('view_settings');
    if (view && typeof view.zoom_percent === 'number') await zoom_keys.restore_zoom(view.zoom_percent);
    if (view && typeof view.live_output === 'boolean') message.set_live(view.live_output);
    if (view && thread.KEEPS.includes(view.thread_keeps)) {
      privacy.set_keeps(view.thread_keeps);
      thread_view.set_keeps(view.thread_keeps);
    }
  }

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
    await language.start();
    await restore_view();
    await load_thread();
    // The first frame with the stored thread drawn (read by the window benchmark).
    requestAnimationFrame(() => { document.documentElement.dataset.threadShown = String(performance.now()); });
    await tell_thread_load();
  })();

  // The hook the window calls when the user asks to close it.
  self.VestraneUI.request_close = close.request_close;

  return {
    idle,
    request_close: close.request_close,
    panels: { map, message, thread: thread_view, status, confirm, help, privacy },
    pending: () => pending + (message.busy() ? 1 : 0),
  };
});
