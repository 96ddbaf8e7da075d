// A short fingerprint of a map, so two people can check that they hold the
// same key without reading out 36 codes.
//
// The fingerprint is the SHA-256 digest of the map's entries in map order,
// each written as its key and its code (a text code as JSON text, any other
// value as the back end wrote it), shown as the first 32 bits in two groups
// of four hexadecimal digits: "7F3A-91C2". The same entries in the same
// order always give the same fingerprint, whatever the spacing of the text.
(function (root, factory) {
  const api = factory();
  if (typeof module === 'object' && module.exports) module.exports = api;
  else (root.VestraneUI = root.VestraneUI || {}).fingerprint = api;
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  // The canonical text that is hashed: one line per entry.
  function canonical_text(entries) {
    return entries
      .map((e) => JSON.stringify(e.key) + ':' + (e.code.kind === 'string' ? JSON.stringify(e.code.value) : e.code.raw))
      .join('\n');
  }

  function format_digest(bytes) {
    let hex = '';
    for (let i = 0; i < 4; i++) hex += bytes[i].toString(16).padStart(2, '0');
    hex = hex.toUpperCase();
    return hex.slice(0, 4) + '-' + hex.slice(4, 8);
  }

  // Resolves with the fingerprint text, e.g. "7F3A-91C2".
  async function map_fingerprint(entries) {
    const data = new TextEncoder().encode(canonical_text(entries));
    const digest = await crypto.subtle.digest('SHA-256', data);
    return format_digest(new Uint8Array(digest));
  }

  return { map_fingerprint, canonical_text };
});
