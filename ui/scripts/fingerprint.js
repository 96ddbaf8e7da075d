// A short fingerprint of a map, so two people can check that they hold the
// same key without reading out 36 codes.
//
// The fingerprint is the SHA-256 digest of the map's entries in map order,
// each written as its key and its code (a text code as JSON text, any other
// value as the back end wrote it), shown as its first 64 bits in four groups
// of four hexadecimal digits: "7F3A-91C2-0B4E-55D1" (64 bits, so that nobody
// can make a different map with the same fingerprint by trying). Thread
// entries made before kept only the first two groups; short_matches() tells
// whether such an entry belongs to a map. The same entries in the same order
// always give the same fingerprint, whatever the spacing of the text.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'fingerprint', [], function () {
  'use strict';

  // The canonical text that is hashed: one line per entry.
  function canonical_text(entries) {
    return entries
      .map((e) => JSON.stringify(e.key) + ':' + (e.code.kind === 'string' ? JSON.stringify(e.code.value) : e.code.raw))
      .join('\n');
  }

  const BYTES = 8;

  function format_digest(bytes) {
    let hex = '';
    for (let i = 0; i < BYTES; i++) hex += bytes[i].toString(16).padStart(2, '0');
    return hex.toUpperCase().match(/.{4}/g).join('-');
  }

  // Whether a stored fingerprint (full, or the earlier two groups) names the
  // map with this fingerprint.
  function same_map(stored, fingerprint) {
    if (stored === fingerprint) return true;
    return /^[0-9A-F]{4}-[0-9A-F]{4}$/.test(stored) && fingerprint.startsWith(stored + '-');
  }

  // Resolves with the fingerprint text, e.g. "7F3A-91C2-0B4E-55D1".
  async function map_fingerprint(entries) {
    const data = new TextEncoder().encode(canonical_text(entries));
    const digest = await crypto.subtle.digest('SHA-256', data);
    return format_digest(new Uint8Array(digest));
  }

  return { map_fingerprint, canonical_text, format_digest, same_map };
});
