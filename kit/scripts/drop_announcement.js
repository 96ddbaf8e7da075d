// Tells the page of a drop that the engine does not show it (WebKitGTK shows
// a page neither the files nor the addresses of a drag from another
// program): drop.event on the document, detail {count, names}, with the
// dropped items' file names, never their paths. The page handles it as a
// drop that named them.
(function (drop) {
  'use strict';
  document.dispatchEvent(new CustomEvent(drop.event, {
    detail: {count: drop.names.length, names: drop.names},
  }));
})
