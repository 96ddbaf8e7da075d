// WebView2 runs a document-created script in every frame of the view: this
// runs the given parts of the injected script (each a function of the
// config) in the top document only, so a frame gets neither the relay nor
// the call surface.
(function (config, parts) {
  'use strict';
  if (window !== window.top) return;
  for (var i = 0; i < parts.length; i++) parts[i](config);
})
