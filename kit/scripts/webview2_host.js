// What WebView2 tells the host only through the page, for the window's own
// use: the files of a drop (postMessageWithAdditionalObjects hands the host
// each dropped File, and so its path) and Ctrl+Q, whose key press the
// window never sees while the view has the focus. Each is posted as
// "<channel>\n"; the host keeps a dropped map file for the page to ask for,
// and closes the window through its close question.
(function (config) {
  'use strict';
  var webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  var post = webview.postMessage.bind(webview);
  var post_with = typeof webview.postMessageWithAdditionalObjects === 'function'
    ? webview.postMessageWithAdditionalObjects.bind(webview) : null;
  var slice = Array.prototype.slice;
  window.addEventListener('drop', function (event) {
    var files = event.dataTransfer && event.dataTransfer.files;
    if (post_with && files && files.length > 0) {
      post_with(config.drop_channel + '\n', slice.call(files));
    }
  }, true);
  window.addEventListener('keydown', function (event) {
    if (event.ctrlKey && !event.altKey && !event.shiftKey && !event.metaKey &&
        (event.key === 'q' || event.key === 'Q')) {
      event.preventDefault();
      post(config.close_channel + '\n');
    }
  }, true);
})
