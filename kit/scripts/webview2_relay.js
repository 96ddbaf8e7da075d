// The relay of WebView2, which has no script world for the host: it runs in
// the page's world, before any page script, and keeps its own references to
// what it uses. It takes each call from the call surface (a
// config.call_event DOM event, detail "<id>\n<message>") and posts
// "<name>\n<token>\n<id>\n<message>" to window.chrome.webview; the host
// answers "<token>\n<id>\n<reply>", which goes back to the call surface as a
// config.reply_event (detail "<id>\n<reply>").
//
// Call ids restart with every document, and an answer may arrive after the
// view has moved on to a new document: the token, made at random when this
// document was created, ties each answer to the document that asked, and an
// answer with another token is dropped.
(function (config) {
  'use strict';
  var webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  var post = webview.postMessage.bind(webview);
  var dispatch = EventTarget.prototype.dispatchEvent;
  var Event_ = CustomEvent;
  var root = document;

  var bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  var token = '';
  for (var i = 0; i < bytes.length; i++) token += (bytes[i] + 0x100).toString(16).slice(1);

  root.addEventListener(config.call_event, function (event) {
    var detail = event.detail;
    if (typeof detail !== 'string' || detail.indexOf('\n') < 1) return;
    post(config.name + '\n' + token + '\n' + detail);
  });
  webview.addEventListener('message', function (event) {
    var data = event.data;
    if (typeof data !== 'string') return;
    var cut = data.indexOf('\n');
    if (cut < 0 || data.slice(0, cut) !== token) return;
    dispatch.call(root, new Event_(config.reply_event, {detail: data.slice(cut + 1)}));
  });
})
