// The page's controller: it makes the panels (map, message, thread, status,
// confirm) and the page-wide parts (storing, drops, closing, keys), passes
// each its part of what the program answered, and carries out what they ask
// for through the host. Each panel keeps its own state and draws it in its
// own update(); nothing here touches their elements.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'app', ['dom', 'host', 'json_text', 'map_check', 'fingerprint', 'thread', 'wording', 'status_panel',
    'confirm_panel', 'map_panel', 'message_panel', 'thread_panel', 'store_loop', 'drops', 'closing', 'keys',
    'help_panel', 'privacy_panel', 'key_sheet', 'language_choice', 'i18n'],
  function (dom, host, json_text, map_check, fingerprint, thread, wording, status_panel, confirm_panel, map_panel,
    message_panel, thread_panel, store_loop, drops, closing, keys, help_panel, privacy_panel, key_sheet, language_choice,
    i18n) {
  'use strict';
  const { t } = i18n;
  // Two whole sentences, one after the other.
  const two = (first, second) => t('sentences.two', { first, second });
  const { el, by_id } = dom;
  const { call } = host;

  let pending = 0; // user actions and calls in flight, for idle()

  // Runs a user action, counted from its first moment to its end.
  function act(fn) {
    return (...args) => {
      pending++;
      return Promise.resolve()
        .then(() => fn(...args))
        .catch((e) => status.alarm(t('app.page_fault', { reason: i18n.foreign(e && e.message ? e.message : String(e)) })))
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
    in_thread: (item) => thread_view.state.items[thread_view.state.items.length - 1] === item,
    say: status.say,
    alarm: status.alarm,
    failure,
    light: map.light,
    live_changed: (live) => remember_view({ live_output: live }),
  });
  const thread_view = thread_panel.create(by_id('thread-panel'), {
    copy: copy_text,
    // A delete or an undo may make the output addable again.
    changed: () => { message.update(); store_thread(); },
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
    if (reply.kind === 'result' && reply.value === true) status.say(t('app.folder_opens'));
    else status.alarm(t('app.folder_failed'));
  }

  // ---------------------------------------------------------------- map

  // What a failed map action left as it was: the map, or with none yet, all.
  const unchanged = () => t(map.state.map ? 'app.map_unchanged' : 'app.nothing_changed');

  // The map is kept as the exact text the back end sent and passed back as is;
  // its entries are read in the text's order.
  async function set_map(text, from_file) {
    const entries = json_text.map_entries(text);
    if (!entries) {
      status.alarm(two(t('app.map_unreadable'), unchanged()));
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
  async function may_replace(question) {
    if (!map.unsaved()) return true;
    const answer = await confirm.ask({
      title: t('replace.title'),
      text: t('replace.text', { fingerprint: map.state.map.fingerprint, question }),
      ok: t('replace.ok'),
      other: t('replace.save'),
      cancel: t('replace.cancel'),
    });
    if (answer === 'other') return save_map_file();
    return answer === true;
  }

  async function new_map() {
    if (!(await may_replace(t('replace.new_map')))) return status.say(t('app.map_kept'));
    const reply = await status.busy(t('busy.making_map'), call('generate_map'));
    if (reply.kind !== 'result') return failure(t('app.no_new_map'), reply, unchanged());
    const m = await set_map(reply.value, false);
    if (m) status.say(t('app.new_map_made', { fingerprint: m.fingerprint }));
  }

  async function load_map() {
    const reply = await status.busy(t('busy.loading'), call('load_json_file'));
    if (reply.kind !== 'result') return failure(t('app.map_not_loaded'), reply, unchanged());
    if (reply.value === '') return status.say(two(t('app.no_file_chosen'), unchanged()));
    if (!(await may_replace(t('replace.load')))) return status.say(t('app.map_kept'));
    return show_loaded(reply);
  }

  // A file dropped on the map: the same question as Load map file…, asked
  // before the file is read, then the same handling of the reply.
  async function load_dropped() {
    if (!(await may_replace(t('replace.load_dropped')))) return status.say(t('app.map_kept'));
    const reply = await status.busy(t('busy.loading'), call('load_dropped_file'));
    if (reply.kind !== 'result') return failure(t('app.map_not_loaded'), reply, unchanged());
    if (reply.value === '') return status.alarm(two(t('app.drop_unreadable'), unchanged()));
    return show_loaded(reply);
  }

  async function show_loaded(reply) {
    if (typeof reply.value !== 'string') {
      return status.alarm(two(t('app.load_not_map'), unchanged()));
    }
    const m = await set_map(reply.value, true);
    if (m) {
      status.say(t(m.check.findings.length ? 'app.map_loaded_unusual' : 'app.map_loaded', { fingerprint: m.fingerprint }));
    }
  }

  async function save_card() {
    const m = map.state.map;
    if (!m) return;
    if (m.card_problem) {
      return status.alarm(t('app.no_card', { problem: m.card_problem }));
    }
    const reply = await status.busy(t('busy.saving'), call('save_svg', m.text));
    if (reply.kind === 'result' && reply.value === true) {
      map.saved('card');
      status.say(two(await saved_as('card', t('app.card_saved')), t('app.card_is_picture')));
    } else if (reply.kind === 'result') {
      await tell_not_saved('card', t('app.card_not_saved_either'));
    } else failure(t('app.card_not_saved'), reply);
  }

  async function save_map_file() {
    const m = map.state.map;
    if (!m) return false;
    const reply = await status.busy(t('busy.saving'), call('save_json', m.text));
    if (reply.kind === 'result' && reply.value === true) {
      map.saved('file');
      status.say(await saved_as('map', t('app.map_saved')));
      return true;
    }
    if (reply.kind === 'result') await tell_not_saved('map', t('app.map_not_saved_either'));
    else failure(t('app.map_not_saved'), reply);
    return false;
  }

  // Asks for a label, lays out the key sheet and has the window print the
  // page, which shows only the sheet on paper.
  async function print_key() {
    const m = map.state.map;
    if (!m) return status.alarm(t('app.nothing_to_print'));
    const refused = key_sheet.content(m.entries, m.fingerprint, '', new Date()).refused;
    if (refused) return status.alarm(refused);
    const label = await sheet.ask_label();
    if (label === null) return status.say(t('app.not_printed'));
    const reply = await sheet.printing((async () => {
      sheet.fill(key_sheet.content(m.entries, m.fingerprint, label, new Date()));
      return status.busy(t('busy.printing'), call('print_page'));
    })());
    if (reply.kind === 'result' && reply.value === true) {
      status.say(t('app.printed'));
    } else if (reply.kind === 'result') {
      status.alarm(t('app.cannot_print'));
    } else failure(t('app.print_failed'), reply);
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
    if (!m) return status.alarm(t('message.no_map_yet'));
    const encode = action === 'encode';
    const reply = await status.busy(t(encode ? 'busy.encoding_file' : 'busy.decoding_file'),
      call(encode ? 'encode_file' : 'decode_file', m.text));
    const not_done = t(encode ? 'app.file_not_encoded' : 'app.file_not_decoded');
    if (reply.kind !== 'result') return failure(not_done, reply, t('app.nothing_saved'));
    if (reply.value === '') return status.say(two(t('app.no_file_chosen'), t('app.nothing_saved')));
    let summary = null;
    try {
      summary = JSON.parse(reply.value);
    } catch (e) {
      summary = null;
    }
    if (!summary || typeof summary.source !== 'string' || typeof summary.saved !== 'string' ||
        typeof summary.characters !== 'number') {
      return status.alarm(t('app.not_a_summary'));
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
    thread_view.stored(false, () => t('app.thread_unreadable'));
    return false;
  }

  // If the stored thread was unreadable, says so once, with why and where
  // its bytes were kept. A program without this operation has nothing to say.
  async function tell_thread_load() {
    const found = await host.report('last_thread_load');
    if (found && found.state === 'unreadable') {
      const kept = typeof found.kept_as === 'string' ? found.kept_as.split(/[\\/]/).pop() : '';
      thread_view.notice(() => wording.unreadable_notice(found.reason, found.kept_as), kept);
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

  // Adds the result to the thread; gives the item made of it.
  function add_to_thread(r) {
    const keeps = privacy.keeps();
    const item = thread.make_item(thread.entry_for(keeps, r.action, r.input, r.output, map.state.map.fingerprint));
    thread_view.add(item);
    status.say(t('app.added', { count: thread_view.state.items.length }));
    store_thread();
    return item;
  }

  async function clear_thread() {
    const n = thread_view.state.items.length;
    if (!n) return;
    const ok = await confirm.ask({
      title: t('clear.title'),
      // Two entries are "both" in many languages, whose plural rules have no form for two.
      text: n === 2 ? t('clear.text_both') : t('clear.text', { count: n }),
      ok: t('clear.ok'),
      cancel: t('clear.cancel'),
      danger: true,
    });
    if (!ok) return status.say(t('app.thread_kept'));
    thread_view.clear();
    message.update();
    status.say(t('app.thread_cleared'));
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
      failure(t('app.entry_not_decoded'), reply);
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
      status.say(t(keeps === 'encoded' ? 'privacy.now_encoded_only' : 'privacy.now_all'));
    },
    with_message: () => thread.count_with_message(thread_view.state.items),
    convert: act(keep_encoded_only),
  });
  dom.on(by_id('privacy-button'), 'click', () => privacy.open());

  async function keep_encoded_only() {
    const n = thread.count_with_message(thread_view.state.items);
    if (!n) return status.say(t('privacy.nothing_to_change'));
    const ok = await confirm.ask({
      title: t('privacy.convert_title'),
      text: t('privacy.convert_text', { count: n }),
      ok: t('privacy.convert_ok'),
      cancel: t('privacy.convert_cancel'),
      danger: true,
    });
    if (!ok) return status.say(t('privacy.convert_cancelled'));
    const changed = thread_view.keep_encoded_only();
    status.say(t('privacy.converted', { count: changed }));
  }

  async function export_thread() {
    const content = thread.export_text(thread_view.state.items, new Date());
    const reply = await status.busy(t('busy.exporting'), call('save_thread', content));
    if (reply.kind === 'result' && reply.value === true) status.say(await saved_as('export', t('app.exported')));
    else if (reply.kind === 'result') await tell_not_saved('export', t('app.export_no_file'));
    else {
      // A write that failed is told by why; any other failed call as such.
      const outcome = await last_save();
      if (outcome && outcome.state === 'failed') status.alarm(wording.save_outcome('export', outcome));
      else failure(t('app.export_failed'), reply);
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
    about_opens: () => language.name_all(),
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
  // Everything drawn is drawn again in the page's language.
  function redraw() {
    map.redraw();
    message.redraw();
    thread_view.redraw();
  }

  // A language chosen in About: the page is drawn again in it, and the
  // status line, whose last sentence was in the language before, names it.
  function language_changed() {
    redraw();
    host.tell_dialog_texts();
    status.say(t('language.now', { name: i18n.catalogue(i18n.language()).name }));
  }

  const language = language_choice.create(by_id('language-choice'), {
    system: () => call('system_language'),
    remember: (tag) => remember_view({ language: tag }),
    changed: language_changed,
  });

  async function restore_view(view) {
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
  status.say(t('app.ready'));
  act(async () => {
    const view = await host.report('view_settings');
    await language.start(view);
    host.tell_dialog_texts();
    if (i18n.language() !== i18n.FALLBACK) {
      redraw();
      status.say(t('app.ready'));
    }
    await restore_view(view);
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
