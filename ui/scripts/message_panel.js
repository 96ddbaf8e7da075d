// The message panel: the text box, the Encode | Decode switch, live output,
// the output with its codes, and Copy, Use as input and Add to thread. The
// rules (which output is current, when live output runs, which kind a text
// looks like) are message_model's; this draws them and takes the input.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'message_panel', ['dom', 'segments', 'message_model', 'wording', 'i18n'],
  function (dom, segments, message_model, wording, i18n) {
  'use strict';
  const { t } = i18n;
  const { el, on, parts, set_text, set_attr } = dom;
  const { code_points, head } = wording;

  const LIVE_DELAY_MS = 250;
  // Live output sums itself up on the status line (which is read out
  // politely) only once the typing has paused this long after it, so that
  // a screen reader speaks one summary instead of one per pause.
  const LIVE_SUMMARY_DELAY_MS = 800;
  // Outputs up to this many characters are drawn code by code (boundaries,
  // pointing); longer ones as plain text, and beyond OUTPUT_PREVIEW only
  // their beginning: drawing megabytes of text takes the web view seconds.
  const PIECES_LIMIT = 20000;
  const OUTPUT_PREVIEW = 20000;
  // A text longer than HELD_LIMIT is not put in the box whole: the web view
  // lays a text area out at about a second a megabyte, and holds the window
  // meanwhile. The panel keeps the whole text, and the box shows its first
  // HELD_PREVIEW characters, read only, until the text is cleared or replaced.
  const HELD_LIMIT = 100000;
  const HELD_PREVIEW = 20000;
  const RIGHT_TO_LEFT = segments.RIGHT_TO_LEFT;
  // A direction's words are under message.<direction>.<what> in the catalogue.
  function words(direction, what, params) {
    return t('message.' + direction + '.' + what, params);
  }

  // handlers: {convert(action, text, map) -> reply, convert_file(action), busy(label, promise),
  //            copy(text) -> bool,
  //            add(result), say(text), alarm(text), failure(what, reply), light(key),
  //            live_changed(on)}
  // root: the message panel's element.
  function create(root, handlers) {
    const $ = parts(root, ['message-input', 'input-count', 'encode', 'decode', 'encode-file', 'decode-file', 'live-toggle', 'live-note', 'offer',
      'offer-text', 'offer-switch', 'copy-output', 'use-output', 'output', 'output-label', 'inspector',
      'add-to-thread', 'stale-note', 'held-note']);
    const model = new message_model.MessageModel((action, text, map) => {
      const label = text.length > 5000 || !live_run ? words(action, 'doing') : null;
      const call = handlers.convert(action, text, map);
      return label ? handlers.busy(label, call) : call;
    });
    let live_timer = null;
    let summary_timer = null;
    let live_run = false;
    let drawn = undefined; // the result the output shows
    let codes = [];
    let active = -1;
    let pending = 0;
    let count_timer = null;
    const COUNT_DELAY_MS = 300;
    let held = null; // the whole text, while the box shows only its beginning
    let held_counts = null; // {count, shown}: the held text's characters, and those the box shows
    let taking = null; // a long paste not yet shown: the promise of its frame
    let paste_key = null; // when the last paste key (Ctrl+V, Shift+Insert) was pressed
    let last_long = null; // the last long paste: {pressed, shown} (page times)
    // The result last added to the thread and the thread's item made of it:
    // while that item is the thread's newest and the output is still that
    // result, adding again would only repeat it.
    let added = null;

    // ------------------------------------------------------------ drawing

    function update() {
      const m = model;
      const has_map = !!m.map;
      // While the user types, the count waits for a pause: redrawing it on
      // every keystroke costs the window a full frame's paint.
      if (!count_timer) set_text($.input_count, t('wording.characters', { count: code_points(m.text) }));
      if (held !== null) set_text($.held_note, t('message.held', held_counts));
      for (const action of ['encode', 'decode']) {
        const b = $[action];
        const on_it = m.direction === action;
        set_attr(b, 'aria-pressed', String(on_it));
        b.classList.toggle('selected', on_it);
        b.disabled = !has_map;
      }
      $.encode_file.disabled = !has_map;
      $.decode_file.disabled = !has_map;
      $.message_input.classList.toggle('cipher', m.direction === 'decode');
      set_text($.output_label, words(m.direction, 'output'));
      const plan = m.plan();
      const usable = plan.do !== 'none';
      $.copy_output.disabled = !usable;
      $.use_output.disabled = !usable;
      $.add_to_thread.disabled = !usable;
      // Marked unavailable rather than disabled, so that the focus stays on
      // it after Enter or Space added the entry.
      set_attr($.add_to_thread, 'aria-disabled', String(usable && in_thread()));
      const stale = !!m.result && plan.do !== 'act';
      // Drawn first: a result drawn anew (for a new map, say) is dimmed as
      // much as the one it replaces when it is not the box's output.
      if (drawn !== m.result) draw_output();
      $.output.classList.toggle('stale', stale);
      // While live output is about to catch up, the dimmed output says enough.
      // The notes share one row: an offer first, then why the output is not
      // up to date, then how live output runs.
      const offer = m.offer();
      $.stale_note.hidden = !!offer || !((stale && !m.live_runs()) || plan.do === 'none');
      $.live_note.hidden = !!offer || !$.stale_note.hidden;
      set_text($.stale_note, plan.do === 'none'
        ? plan.reason
        : words(m.direction, 'stale'));
      let note;
      if (!has_map) note = t('message.live_no_map');
      else if (!m.live) note = words(m.direction, 'live_off');
      else if (m.text.length > message_model.LIVE_LIMIT) note = words(m.direction, 'live_waits');
      else note = words(m.direction, 'live_on');
      set_text($.live_note, note);
      $.offer.hidden = !offer;
      if (offer) {
        set_text($.offer_text, offer.text);
        set_text($.offer_switch, offer.button);
      }
    }

    function in_thread() {
      return !!added && model.current() && added.result === model.result && handlers.in_thread(added.item);
    }

    function draw_output() {
      const r = model.result;
      drawn = r;
      codes = [];
      active = -1;
      if (!r) {
        $.output.classList.remove('cipher');
        $.output.removeAttribute('dir');
        $.output.replaceChildren(el('span', { class: 'output-placeholder', text: t('message.output_placeholder') }));
        return;
      }
      // Cipher text reads left to right whatever it holds; a decoded message
      // takes the direction of its own first letters (Arabic, Hebrew).
      $.output.classList.toggle('cipher', r.action === 'encode');
      $.output.setAttribute('dir', r.action === 'encode' ? 'ltr' : 'auto');
      let pieces = null;
      if (r.output.length <= PIECES_LIMIT && r.input.length <= PIECES_LIMIT && model.map) {
        if (r.action === 'encode') {
          pieces = segments.segment(r.output, model.map.entries);
        } else {
          pieces = segments.segment(r.input, model.map.entries);
          if (segments.decoded_text(pieces) !== r.output) pieces = null;
        }
      }
      if (!r.output) {
        $.output.replaceChildren(el('span', { class: 'output-placeholder', text: t('message.result_empty') }));
        set_text($.inspector, '');
        return;
      }
      if (!pieces) {
        const long = r.output.length > OUTPUT_PREVIEW;
        const shown = head(r.output, OUTPUT_PREVIEW);
        $.output.replaceChildren(document.createTextNode(shown), long ? el('span', { class: 'output-more', text: ' …' }) : null);
        set_text($.inspector, long
          ? t('message.output_preview', { shown: code_points(shown), count: code_points(r.output) })
          : r.output.length > PIECES_LIMIT ? t('message.output_too_long') : t('message.output_no_pieces'));
        return;
      }
      const nodes = r.action === 'encode' ? cipher_nodes(pieces) : decoded_nodes(pieces);
      $.output.replaceChildren(...nodes);
      // The inspector is read out politely: an unchanged sentence is not
      // written again, so redrawing the output as the user types says nothing.
      set_text($.inspector, codes.length
        ? (r.action === 'encode'
          ? t('message.inspect_encoded') : t('message.inspect_decoded'))
        : t('message.no_codes'));
    }

    // Cipher text: each code is a left-to-right island of its own, and each
    // copied run of Arabic or Hebrew an island too, so that such text beside
    // a code can neither pull a digit out of it nor change the order of the
    // codes. Combining marks right after a code are drawn on their own.
    function cipher_nodes(pieces) {
      const nodes = [];
      for (const piece of segments.split_marks(pieces)) {
        if (piece.mark) {
          nodes.push(el('span', { class: 'lone-mark', attrs: { 'data-shown': '\u25CC' + piece.text } },
            [el('span', { text: piece.text })]));
        } else if (piece.key === null) {
          nodes.push(...copied_nodes(piece.text));
        } else {
          nodes.push(code_span(piece, piece.text, true));
        }
      }
      return nodes;
    }

    // A copied run that holds right-to-left text (or direction controls) in
    // its island, with the spaces around it left outside: at the edge of a
    // right-to-left island a space would be drawn on the far side of its
    // words, away from the code it separates them from. Other runs stay plain
    // text, which flows left to right between the codes anyway.
    function copied_nodes(text) {
      if (!RIGHT_TO_LEFT.test(text)) return [document.createTextNode(text)];
      const [, before, words, after] = /^(\s*)([\s\S]*?)(\s*)$/.exec(text);
      return [before && document.createTextNode(before), words && el('bdi', { text: words }),
        after && document.createTextNode(after)].filter(Boolean);
    }

    // A decoded message: each decoded character in its span, in the text's
    // own flow (no island of its own, so words keep their letters in order).
    // Combining marks that followed a code belong to the character decoded
    // from it (a C and an acute accent make a Ć), so they join its span.
    function decoded_nodes(pieces) {
      const nodes = [];
      for (const piece of segments.split_marks(pieces)) {
        if (piece.mark) nodes[nodes.length - 1].textContent += piece.text;
        else if (piece.key === null) nodes.push(document.createTextNode(piece.text));
        else nodes.push(code_span(piece, piece.key, false));
      }
      return nodes;
    }

    // is_code: the span shows a code (cipher text), not the character read.
    function code_span(piece, text, is_code) {
      const span = el('span', { class: (is_code ? 'piece code' : 'piece') + ' p' + (codes.length % 2), text });
      span.dataset.i = String(codes.length);
      codes.push(piece);
      return span;
    }

    function show_piece(i, scroll) {
      const r = model.result;
      if (!r || i < 0 || i >= codes.length) return;
      const old = $.output.querySelector('.piece.active');
      if (old) old.classList.remove('active');
      const span = $.output.querySelector('.piece[data-i="' + i + '"]');
      if (span) {
        span.classList.add('active');
        if (scroll) span.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      }
      active = i;
      const p = codes[i];
      const params = { code: p.text, key: p.key, number: i + 1, all: codes.length };
      set_text($.inspector, r.action === 'encode' ? t('message.code_stands_for', params) : t('message.read_from_code', params));
      handlers.light(p.key);
    }

    function piece_of(node) {
      const element = node && (node.nodeType === 1 ? node : node.parentElement);
      const span = element && element.closest('.piece');
      return span && $.output.contains(span) ? Number(span.dataset.i) : -1;
    }

    // ------------------------------------------------------------ actions

    function counted(fn) {
      return async (...args) => {
        pending++;
        try { return await fn(...args); } finally { pending--; }
      };
    }

    function cancel_live() {
      clearTimeout(live_timer);
      live_timer = null;
      clearTimeout(summary_timer);
      summary_timer = null;
    }

    // Says what live output did once the text has rested; typing again, any
    // action of the panel or a newer result cancels it.
    function summarise_later(result) {
      clearTimeout(summary_timer);
      summary_timer = setTimeout(() => {
        summary_timer = null;
        if (model.result === result && model.current()) {
          handlers.say(wording.converted(result.action, result.input, result.output));
        }
      }, LIVE_SUMMARY_DELAY_MS);
    }

    function schedule_live(delay) {
      cancel_live();
      if (!model.live_runs()) return;
      live_timer = setTimeout(() => {
        live_timer = null;
        live_run = true;
        run(null, true);
        live_run = false;
      }, delay);
    }

    const run = counted(async (action, live) => {
      if (!model.map) {
        if (!live) handlers.alarm(t('message.no_map_yet'));
        return;
      }
      if (!live) cancel_live();
      if (action && action !== model.direction) { model.direction = action; update(); }
      if (model.text === '') {
        if (!live) handlers.say(words(model.direction, 'type_first'));
        return;
      }
      const input = model.text;
      const outcome = await model.run(action);
      update();
      if (outcome.failure) {
        handlers.failure(words(model.direction, 'not_done'), outcome.failure);
      } else if (outcome.result && live) {
        summarise_later(outcome.result);
      } else if (outcome.result) {
        handlers.say(wording.converted(outcome.result.action, input, outcome.result.output));
      }
    });

    // Runs `then` with the output of the text now in the box, converting first.
    async function with_output(then) {
      cancel_live();
      const outcome = await model.output_now();
      update();
      if (outcome.failure) {
        return handlers.failure(words(model.direction, 'not_done'), outcome.failure);
      }
      if (outcome.none) return handlers.alarm(outcome.none);
      return then(outcome.result);
    }

    // Copy needs the click to still count as the user's when the clipboard
    // is written, which a conversion's round trip would outlast. So when the
    // text must be converted first, the clipboard is handed the promise of
    // the converted text at once (ClipboardItem), and fills when it arrives.
    const copy = counted(async () => {
      cancel_live();
      const copied = (ok) => (ok ? handlers.say(t('message.copied')) : handlers.alarm(t('message.copy_failed')));
      if (model.plan().do !== 'convert' || typeof ClipboardItem !== 'function' || !navigator.clipboard ||
          !navigator.clipboard.write) {
        return with_output(async (r) => copied(await handlers.copy(r.output)));
      }
      const outcome = model.output_now();
      const blob = outcome.then((o) => {
        if (!o.result) throw new Error('not-converted');
        return new Blob([o.result.output], { type: 'text/plain' });
      });
      const written = navigator.clipboard.write([new ClipboardItem({ 'text/plain': blob })]).then(() => true, () => false);
      const o = await outcome;
      update();
      if (o.failure) {
        return handlers.failure(words(model.direction, 'not_done'), o.failure);
      }
      if (o.none) return handlers.alarm(o.none);
      return copied(await written);
    });

    // ------------------------------------------------------------ the text

    // The model's text, its count drawn at once.
    function set_model_text(text) {
      model.text = text;
      clearTimeout(count_timer);
      count_timer = null;
      update();
    }

    // The box holds `text` (see HELD_LIMIT), or, with null, edits again.
    function set_held(text) {
      held = text;
      if (held === null) $.message_input.removeAttribute('aria-readonly');
      else $.message_input.setAttribute('aria-readonly', 'true');
      $.message_input.classList.toggle('held', held !== null);
      $.held_note.hidden = held === null;
    }

    // Puts a text in the box: whole when it is short enough to lay out at
    // once, else held (see HELD_LIMIT).
    function put_text(text) {
      const box = $.message_input;
      if (text.length > HELD_LIMIT) {
        const shown = head(text, HELD_PREVIEW);
        box.value = shown;
        held_counts = { count: code_points(text), shown: code_points(shown) };
        set_held(text);
      } else {
        box.value = text;
        set_held(null);
      }
      set_model_text(text);
    }

    // Whether the box's selection is all that it shows; the next frame drawn.
    const all_selected = (box) => box.selectionStart === 0 && box.selectionEnd === box.value.length;
    const next_frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

    function text_changed(event) {
      if (held !== null && event && event.isTrusted) {
        // An edit that slipped past held_input (an input method's): the
        // held text stays, and so does what the box shows of it.
        put_text(held);
        return;
      }
      // The box was set by a script: it holds the text now.
      if (held !== null) set_held(null);
      model.text = $.message_input.value;
      clearTimeout(count_timer);
      count_timer = setTimeout(() => { count_timer = null; update(); }, COUNT_DELAY_MS);
      update();
      schedule_live(LIVE_DELAY_MS);
    }

    // A paste longer than live output takes is put in the box by the panel,
    // not by the engine, whose own paste edits the box as if typed and holds
    // the window for seconds. The count and a busy sign show at once; the
    // text goes in the box a frame later (held when it is long). A paste
    // whose key was pressed before that frame showed, usually a second
    // Ctrl+V pressed while the window seemed idle, is ignored, so the text
    // is never doubled unasked: the engine hands the page a key only once
    // the one before it is handled, but the key's time is when it was
    // pressed. Such pastes are not undone with Ctrl+Z; shorter ones are the
    // engine's, and are.
    function take_paste(event) {
      const box = $.message_input;
      const pressed = paste_key !== null ? paste_key : event.timeStamp;
      paste_key = null;
      if (taking || (last_long && pressed > last_long.pressed && pressed < last_long.shown)) {
        event.preventDefault();
        if (last_long) last_long.ignored = true;
        handlers.say(t('message.paste_ignored'));
        return;
      }
      const data = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
      if (held === null && data.length <= message_model.LIVE_LIMIT) return;
      event.preventDefault();
      const pasted = data.replace(/\r\n?/g, '\n');
      let text;
      let caret;
      if (held !== null) {
        // The held text's beginning is all the box shows: a paste over all
        // of it replaces the text, any other goes to its end.
        text = all_selected(box) ? pasted : held + pasted;
      } else {
        text = box.value.slice(0, box.selectionStart) + pasted + box.value.slice(box.selectionEnd);
        caret = box.selectionStart + pasted.length;
      }
      cancel_live();
      set_model_text(text);
      const long = { pressed, shown: Infinity, ignored: false };
      last_long = long;
      const shown = next_frame()
        .then(() => {
          put_text(text);
          if (held === null) box.setSelectionRange(caret, caret);
          else box.setSelectionRange(box.value.length, box.value.length);
          schedule_live(LIVE_DELAY_MS);
          return next_frame();
        })
        .then(() => handlers.say(t(long.ignored ? 'message.pasted_one_ignored' : 'message.pasted',
          { count: code_points(pasted) })))
        .finally(() => { taking = null; long.shown = performance.now(); });
      taking = shown;
      handlers.busy(t('message.pasting', { count: code_points(pasted) }), shown, 0);
    }

    // While a text is held, the box takes no typing: Delete or Backspace
    // clears the whole text (and brings editing back), a copy or cut of all
    // the box shows takes the whole text, and pastes are take_paste's.
    function clear_held() {
      put_text('');
      schedule_live(0);
      handlers.say(t('message.held_cleared'));
    }

    function held_input(event) {
      if (taking) { event.preventDefault(); return; }
      if (held === null) return;
      event.preventDefault();
      if (event.inputType && event.inputType.startsWith('delete') && event.inputType !== 'deleteByCut') clear_held();
      else handlers.say(t('message.held_typing'));
    }

    function held_key(event) {
      const paste = (event.key === 'v' || event.key === 'V') && (event.ctrlKey || event.metaKey) && !event.altKey;
      if (paste || (event.key === 'Insert' && event.shiftKey)) paste_key = event.timeStamp;
      if (held === null || (event.key !== 'Delete' && event.key !== 'Backspace') || event.altKey) return;
      event.preventDefault();
      if (!taking) clear_held();
    }

    function held_copy(event) {
      if (held === null || !event.clipboardData) return;
      const box = $.message_input;
      const all = all_selected(box);
      event.preventDefault();
      event.clipboardData.setData('text/plain', all ? held : box.value.slice(box.selectionStart, box.selectionEnd));
      if (event.type === 'cut' && all && !taking) clear_held();
    }

    const use = counted(() => with_output((r) => {
      put_text(r.output);
      set_direction(r.action === 'encode' ? 'decode' : 'encode');
      $.message_input.focus();
      handlers.say(words(model.direction, 'output_is_input'));
    }));

    // A second press (a double click, or one while the first still converts)
    // adds nothing while the newest entry is this result.
    const add = counted(() => with_output((r) => {
      if (in_thread()) return handlers.say(t('message.already_in_thread'));
      added = { result: r, item: handlers.add(r) };
      return update();
    }));

    function set_direction(direction) {
      model.direction = direction;
      update();
      schedule_live(0);
    }

    on($.message_input, 'input', text_changed);
    on($.message_input, 'paste', take_paste);
    on($.message_input, 'beforeinput', held_input);
    on($.message_input, 'keydown', held_key);
    on($.message_input, 'copy', held_copy);
    on($.message_input, 'cut', held_copy);
    on($.live_toggle, 'change', () => {
      model.live = $.live_toggle.checked;
      update();
      schedule_live(0);
      handlers.say(model.live ? t('message.live_turned_on') : t('message.live_turned_off'));
      if (handlers.live_changed) handlers.live_changed(model.live);
    });
    on($.encode, 'click', () => run('encode', false));
    on($.encode_file, 'click', () => handlers.convert_file('encode'));
    on($.decode_file, 'click', () => handlers.convert_file('decode'));
    on($.decode, 'click', () => run('decode', false));
    on($.offer_switch, 'click', () => {
      const offer = model.offer();
      if (!offer) return;
      // Decoding is exact, so capitals are put in lower case in the box,
      // where the user sees what is decoded.
      if (offer.lower) put_text(message_model.lower_codes(model.text, model.map.entries));
      set_direction(offer.to);
      if (!model.live_runs()) run(offer.to, false);
      handlers.say(offer.lower ? t('message.now_lower_case') : words(offer.to, 'now'));
    });
    on($.copy_output, 'click', () => copy());
    on($.use_output, 'click', () => use());
    on($.add_to_thread, 'click', () => add());
    on($.output, 'mouseover', (event) => {
      const i = piece_of(event.target);
      if (i >= 0) show_piece(i, false);
    });
    on($.output, 'keydown', (event) => {
      if (!codes.length) return;
      const last = codes.length - 1;
      let next = null;
      if (event.key === 'ArrowRight' || event.key === 'ArrowDown') next = Math.min(active + 1, last);
      else if (event.key === 'ArrowLeft' || event.key === 'ArrowUp') next = Math.max(active - 1, 0);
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

    return {
      model,
      update,
      run,
      // The language changed: the output's notes are written again in it.
      redraw() {
        drawn = undefined;
        update();
      },
      copy,
      // A new map: the output is redrawn for it, live output runs again.
      set_map(map) {
        model.map = map;
        drawn = undefined;
        update();
        schedule_live(0);
      },
      // The Live output setting remembered from an earlier run.
      set_live(live) {
        model.live = live;
        $.live_toggle.checked = live;
        update();
        schedule_live(0);
      },
      busy: () => pending > 0 || taking !== null || live_timer !== null || count_timer !== null || summary_timer !== null,
    };
  }

  return { create };
});
