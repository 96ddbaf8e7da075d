// The scripts the web engines inject, exactly as the engine policy makes
// them, run against stand-in channels: each document is a vm context of its
// own with a DOM-less document (an EventTarget). The C++ test
// (engine_policy_test.cpp) writes the scripts and the host's reply texts to
// the folder in VESTRANE_ENGINE_SCRIPTS and runs this file.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const vm = require('node:vm');

const folder = process.env.VESTRANE_ENGINE_SCRIPTS;
const script = (name) => fs.readFileSync(path.join(folder, name), 'utf8');
const replies = JSON.parse(script('replies.json'));

const OPERATIONS = ['generate_map', 'encode_text', 'decode_text', 'save_svg', 'save_json',
  'persist_thread', 'load_thread', 'save_thread', 'load_json_file', 'last_thread_load',
  'load_dropped_file', 'last_save', 'view_settings', 'keep_view_settings',
  'close_window', 'zoom_page', 'show_data_folder', 'about_facts', 'encode_file', 'decode_file',
  'print_page', 'system_language', 'dialog_texts'];

// A new document; `top` false makes it a child frame's.
function new_document({ top = true } = {}) {
  const context = vm.createContext({ EventTarget, CustomEvent, Event, crypto, console });
  vm.runInContext('globalThis.window = globalThis;', context);
  context.top = top ? context.window : {};
  // The window's own events (keys, drops) on a target of its own.
  const window_events = new EventTarget();
  context.addEventListener = window_events.addEventListener.bind(window_events);
  context.dispatchEvent = window_events.dispatchEvent.bind(window_events);
  context.document = new EventTarget();
  context.document.documentElement = { style: {} };
  context.run = (text) => vm.runInContext(text, context);
  return context;
}

// The outcome of a call as plain data.
const outcome = (promise) => promise.then((value) => ['resolved', value],
  (e) => ['rejected', e && e.constructor && e.constructor.name, e && e.message]);

const loaded = (page) => page.document.dispatchEvent(new Event('DOMContentLoaded'));

// WebKitGTK and WKWebView: the channel's world and the page's world share the
// document; postMessage() returns the promise of the host's reply.
function webkit_document(post_message, page_script = 'page_world.js') {
  const page = new_document();
  page.webkit = { messageHandlers: { vestrane: { postMessage: post_message } } };
  page.run(script('channel_world.js'));
  page.run(script(page_script));
  return page;
}

// WebView2: window.chrome.webview, where the host hears each post and answers
// with messages.
function webview2_document(host, { top = true, page_script = 'webview2.js' } = {}) {
  const page = new_document({ top });
  page.chrome = { webview: host.webview() };
  page.run(script(page_script));
  return page;
}

// A stand-in WebView2 host: it reads "<channel>\n<token>\n<id>\n<message>"
// posts and answers "<token>\n<id>\n<reply>" to every document it served.
function webview2_host() {
  const posted = [];
  const views = [];
  return {
    posted,
    views,
    webview() {
      const view = new EventTarget();
      view.listeners = 0;
      const add = view.addEventListener.bind(view);
      view.addEventListener = (...args) => { view.listeners++; add(...args); };
      view.postMessage = (text) => posted.push(text);
      views.push(view);
      return view;
    },
    read(text) {
      const [channel, token, id, ...rest] = text.split('\n');
      return { channel, token, id, message: JSON.parse(rest.join('\n')) };
    },
    // Every view hears the answer, as after a reload the new document would.
    answer(text) {
      for (const view of views) {
        const event = new Event('message');
        event.data = text;
        view.dispatchEvent(event);
      }
    },
  };
}

test('the call surface keeps the page contract over the reply-promise relay', async () => {
  const posted = [];
  const answers = {
    encode_text: Promise.resolve(replies.text),
    save_json: Promise.resolve(replies.flag),
    generate_map: Promise.resolve(replies.failed),
    decode_text: Promise.resolve('not json'),
    // An Error of the document's own realm, as the engine's would be.
    save_svg: () => Promise.reject(page.run("new Error('the window has closed')")),
  };
  const page = webkit_document((message) => {
    posted.push(JSON.parse(message));
    const answer = answers[JSON.parse(message).op] || new Promise(() => {});
    return typeof answer === 'function' ? answer() : answer;
  });
  const api = page.vestrane;
  assert.deepEqual(Object.keys(api), OPERATIONS);
  const calls = [api.encode_text('caf\u00e9', '{"A": "ab"}'), api.save_json('{}'),
    api.generate_map(1), api.decode_text(), api.save_svg('{}')];
  const stray = api.load_thread();
  // A reply for a call that nobody waits for settles nothing.
  page.document.dispatchEvent(new CustomEvent('vestrane-reply', { detail: '99\n[true, false]' }));
  assert.deepEqual(await Promise.all(calls.map(outcome)), [
    ['resolved', '\u00e9\u2028</script>'],
    ['resolved', true],
    ['rejected', 'Error', 'generate_map takes 0 argument(s), got 1'],
    ['rejected', 'Error', 'The program\'s answer could not be read.'],
    ['rejected', 'Error', 'The call did not reach the program: the window has closed'],
  ]);
  assert.deepEqual(posted.slice(0, 3), [
    { id: 1, op: 'encode_text', args: ['caf\u00e9', '{"A": "ab"}'] },
    { id: 2, op: 'save_json', args: ['{}'] },
    { id: 3, op: 'generate_map', args: [1] },
  ]);
  let settled = false;
  stray.then(() => { settled = true; }, () => { settled = true; });
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(settled, false);

  // The page can neither replace nor change the surface.
  page.run("try { window.vestrane = {}; } catch (e) {}" +
           "try { window.vestrane.encode_text = null; } catch (e) {}");
  assert.equal(page.vestrane, api);
  assert.equal(typeof api.encode_text, 'function');
});

test('a relay whose channel throws answers the call as failed', async () => {
  const page = webkit_document(() => { throw page.run("new Error('no channel')"); });
  assert.deepEqual(await outcome(page.vestrane.view_settings()),
    ['rejected', 'Error', 'The call did not reach the program: no channel']);
});

test('WebView2: calls carry the document\'s token and answers come back by it', async () => {
  const host = webview2_host();
  const page = webview2_document(host);
  const call = page.vestrane.encode_text('a', '{}');
  assert.equal(host.posted.length, 1);
  const sent = host.read(host.posted[0]);
  assert.equal(sent.channel, 'vestrane');
  assert.match(sent.token, /^[0-9a-f]{32}$/);
  assert.equal(sent.id, '1');
  assert.deepEqual(sent.message, { id: 1, op: 'encode_text', args: ['a', '{}'] });
  // No token, a wrong one, a bare id: ignored.
  host.answer(`1\n${replies.flag}`);
  host.answer(`${'0'.repeat(32)}\n1\n${replies.flag}`);
  host.answer(`\n1\n${replies.flag}`);
  host.answer(`${sent.token}\n1\n${replies.text}`);
  assert.deepEqual(await outcome(call), ['resolved', '\u00e9\u2028</script>']);
});

test('WebView2: a reply for another document is ignored', async () => {
  const host = webview2_host();
  const old_page = webview2_document(host);
  const old_call = old_page.vestrane.save_json('{}');
  const new_page = webview2_document(host); // the view loaded again: ids restart
  const new_call = new_page.vestrane.save_json('{}');
  const [old_sent, new_sent] = host.posted.map(host.read);
  assert.equal(old_sent.id, new_sent.id);
  assert.notEqual(old_sent.token, new_sent.token);
  let new_settled = false;
  new_call.then(() => { new_settled = true; });
  host.answer(`${old_sent.token}\n${old_sent.id}\n${replies.failed}`);
  assert.deepEqual(await outcome(old_call),
    ['rejected', 'Error', 'generate_map takes 0 argument(s), got 1']);
  assert.equal(new_settled, false);
  host.answer(`${new_sent.token}\n${new_sent.id}\n${replies.flag}`);
  assert.deepEqual(await outcome(new_call), ['resolved', true]);
});

test('WebView2: in a child frame nothing is defined', () => {
  const host = webview2_host();
  const frame = webview2_document(host, { top: false, page_script: 'webview2_no_select.js' });
  assert.equal(frame.vestrane, undefined);
  assert.equal(host.views[0].listeners, 0);
  frame.document.dispatchEvent(new CustomEvent('vestrane-call',
    { detail: '1\n{"id": 1, "op": "persist_thread", "args": ["[]"]}' }));
  assert.deepEqual(host.posted, []);
  loaded(frame);
  assert.equal(frame.document.documentElement.style.userSelect, undefined);
});

test('text selection is off only when the settings say so', () => {
  const host = webview2_host();
  const cases = [
    [webkit_document(() => new Promise(() => {}), 'page_world.js'), undefined],
    [webkit_document(() => new Promise(() => {}), 'page_world_no_select.js'), 'none'],
    [webview2_document(host), undefined],
    [webview2_document(host, { page_script: 'webview2_no_select.js' }), 'none'],
  ];
  for (const [page, expected] of cases) {
    assert.equal(typeof page.vestrane.encode_text, 'function');
    loaded(page);
    assert.equal(page.document.documentElement.style.userSelect, expected);
  }
});

test('the drop announcement hands the page every name as it is', () => {
  const page = new_document();
  const heard = [];
  page.document.addEventListener('vestrane-drop', (event) => heard.push(event.detail));
  page.run(script('drop.js'));
  assert.deepEqual(JSON.parse(JSON.stringify(heard)), [{
    count: 6,
    names: ['it\'s "a".json', '</script><script>x()</script>.json', 'line\u2028sep\u2029.json',
      '\u062e\u0631\u064a\u0637\u0629.json', 'back\\slash\n.json', '${x}`.json'],
  }]);
});

test('WebView2: a drop posts its files and Ctrl+Q asks to close, in the top document only', () => {
  const host = webview2_host();
  const with_objects = [];
  const post_with = (text, objects) => with_objects.push([text, Array.from(objects, (f) => f.name)]);
  const key = (page, init) => {
    const event = new Event('keydown', { cancelable: true });
    Object.assign(event, init);
    page.window.dispatchEvent(event);
    return event.defaultPrevented;
  };
  const drop = (page, names) => {
    const event = new Event('drop');
    event.dataTransfer = { files: names.map((name) => ({ name })) };
    page.window.dispatchEvent(event);
  };
  for (const top of [true, false]) {
    const page = new_document({ top });
    page.chrome = { webview: host.webview() };
    page.chrome.webview.postMessageWithAdditionalObjects = post_with;
    page.run(script('webview2.js'));
    drop(page, ['map.json', 'note.txt']);
    drop(page, []);
    const stopped = [
      key(page, { key: 'q', ctrlKey: true }),
      key(page, { key: 'Q', ctrlKey: true }),
      key(page, { key: 'q', ctrlKey: true, shiftKey: true }),
      key(page, { key: 'q' }),
    ];
    if (top) {
      assert.deepEqual(with_objects.splice(0), [['vestrane-host-drop\n', ['map.json', 'note.txt']]]);
      assert.deepEqual(host.posted.splice(0), ['vestrane-host-close\n', 'vestrane-host-close\n']);
      assert.deepEqual(stopped, [true, true, false, false]);
    } else {
      assert.deepEqual([with_objects, host.posted, stopped], [[], [], [false, false, false, false]]);
    }
  }
});
