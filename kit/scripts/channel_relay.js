// The relay of WebKitGTK and WKWebView, run in the channel's own script world
// (the only one where window.webkit.messageHandlers[config.name] exists),
// top frame only. It takes each call from the page's world (a
// config.call_event DOM event, detail "<id>\n<message>"), posts the message,
// whose promise the host settles with the reply text, and hands that back as
// a config.reply_event (detail "<id>\n<reply>"). Every call is answered, even
// when the channel refuses it.
(function (config) {
  'use strict';
  var handler = window.webkit.messageHandlers[config.name];
  var root = document;
  root.addEventListener(config.call_event, function (event) {
    var detail = event.detail;
    if (typeof detail !== 'string') return;
    var cut = detail.indexOf('\n');
    if (cut < 1) return;
    var id = detail.slice(0, cut);
    function answer(text) {
      root.dispatchEvent(new CustomEvent(config.reply_event, {detail: id + '\n' + text}));
    }
    function refuse(e) {
      answer(JSON.stringify([false, 'The call did not reach the program: ' +
          (e instanceof Error ? e.message : String(e))]));
    }
    try {
      handler.postMessage(detail.slice(cut + 1)).then(answer, refuse);
    } catch (e) {
      refuse(e);
    }
  });
})
