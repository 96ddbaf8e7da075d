// Text selection off for the whole page, set on the root element once the
// document has been read.
(function () {
  'use strict';
  document.addEventListener('DOMContentLoaded', function () {
    document.documentElement.style.userSelect = 'none';
  });
})
