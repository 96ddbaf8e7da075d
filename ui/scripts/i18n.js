// The page's language: one catalogue per language (ui/locales/<tag>.js),
// the sentences looked up by key with named placeholders, plurals by each
// language's rules, numbers formatted for the chosen locale, and the
// static HTML filled from data-i18n attributes.
//
// A catalogue registers itself on self.VestraneCatalogues in the page (the
// page loads English with its scripts and the chosen one on demand, as a
// script of its own folder: no network, no eval) and is required under Node.
// Its messages map keys to texts; a text with plural forms is an object of
// Intl.PluralRules categories ("one", "other", ...), chosen by the number in
// the placeholder `count`. A key missing in a catalogue, or a language
// without one, falls back to English.
//
//   t('map_check.code_empty', {key: '“A”'}) -> 'The code of “A” is empty: …'
//
// Keys of the keyboard are named by the catalogue too ("key.ctrl": "Strg"
// in German): markup names them with data-i18n="key.ctrl", a sentence with
// the placeholder {key_ctrl}, which is filled without being passed. Where
// the system names a key its own way (⌘ on macOS) that name wins.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'i18n', [], function () {
  'use strict';
  const root = typeof self !== 'undefined' ? self : globalThis;
  const in_node = typeof module === 'object' && !!module.exports && typeof document === 'undefined';

  // The languages offered to the user, English first: adding a language is
  // its catalogue file and its tag here.
  const LANGUAGES = ['en', 'de', 'fr', 'es', 'pt', 'ar'];
  // Catalogues being written: checked by the tests like the offered ones,
  // but not offered until they cover the whole page.
  const DRAFTS = [];
  // The pseudo-locale: English, accented and longer, for finding text left
  // untranslated and layouts that break with longer words. Never offered.
  const PSEUDO = 'en-XA';
  const FALLBACK = 'en';
  const PLACEHOLDER = /\{([a-z_]+)\}/g;

  const KEY_PLACEHOLDER = /^key_([a-z]+)$/;

  const loaded = new Map();
  let current = { tag: FALLBACK, catalogue: null, plurals: null };
  // Names of keys that the system gives whatever the language ("key.ctrl" -> "⌘").
  let system_keys = {};

  function registry() {
    return (root.VestraneCatalogues = root.VestraneCatalogues || {});
  }

  // The catalogue of `language` when it is at hand (in the page: when its
  // script has run), else null.
  function catalogue_of(language) {
    if (loaded.has(language)) return loaded.get(language);
    let found = registry()[language] || null;
    if (!found && in_node && /^[a-z]{2,3}$/.test(language)) {
      try {
        found = require('../locales/' + language + '.js');
      } catch (e) {
        found = null;
      }
    }
    if (found) loaded.set(language, found);
    return found;
  }

  // ------------------------------------------------------------ choosing

  // The catalogue's language for a requested BCP 47 tag among `available`:
  // the tag itself, else its language ("de-AT" -> "de"), else null.
  function match(tag, available) {
    if (typeof tag !== 'string' || !tag) return null;
    let wanted;
    try {
      wanted = Intl.getCanonicalLocales(tag)[0];
    } catch (e) {
      return null;
    }
    if (wanted === PSEUDO) return PSEUDO;
    const lower = wanted.toLowerCase();
    const exact = available.find((a) => a.toLowerCase() === lower);
    if (exact) return exact;
    const language = lower.split('-')[0];
    return available.find((a) => a.toLowerCase() === language) || null;
  }

  // The language the page speaks: the user's choice when it names an
  // offered language, else the system's, else English.
  function choose(chosen, system, available = LANGUAGES) {
    return match(chosen, available) || match(system, available) || FALLBACK;
  }

  // ------------------------------------------------------------ pseudo

  const ACCENTED = {
    a: 'á', b: 'ƀ', c: 'ç', d: 'ď', e: 'é', f: 'ƒ', g: 'ğ', h: 'ĥ', i: 'í', j: 'ĵ', k: 'ķ', l: 'ĺ', m: 'ḿ',
    n: 'ñ', o: 'ö', p: 'ṕ', q: 'ʠ', r: 'ŕ', s: 'š', t: 'ţ', u: 'ü', v: 'ṽ', w: 'ŵ', x: 'ẋ', y: 'ý', z: 'ž',
    A: 'Á', B: 'Ɓ', C: 'Ç', D: 'Ď', E: 'É', F: 'Ƒ', G: 'Ğ', H: 'Ĥ', I: 'Í', J: 'Ĵ', K: 'Ķ', L: 'Ĺ', M: 'Ḿ',
    N: 'Ñ', O: 'Ö', P: 'Ṕ', Q: 'Ǫ', R: 'Ŕ', S: 'Š', T: 'Ţ', U: 'Ü', V: 'Ṽ', W: 'Ŵ', X: 'Ẋ', Y: 'Ý', Z: 'Ž',
  };

  // English made recognisable and about 40 % longer: every letter outside
  // the placeholders accented, the whole in brackets and padded.
  function pseudo(text) {
    let out = '';
    let last = 0;
    let letters = 0;
    const accent = (part) => part.replace(/[A-Za-z]/g, (c) => { letters++; return ACCENTED[c]; });
    // Placeholders and the guide's tags stay as they are.
    for (const m of text.matchAll(/\{[a-z_]+\}|<\/?(?:b|kbd|code)>/g)) {
      out += accent(text.slice(last, m.index)) + m[0];
      last = m.index + m[0].length;
    }
    out += accent(text.slice(last));
    if (!letters) return text;
    const pad = Math.max(0, Math.ceil(text.length * 0.4) - 2);
    return '⟦' + out + '·'.repeat(pad) + '⟧';
  }

  function pseudo_catalogue(english) {
    const messages = {};
    for (const [key, value] of Object.entries(english.messages)) {
      messages[key] = typeof value === 'string' ? pseudo(value)
        : Object.fromEntries(Object.entries(value).map(([form, text]) => [form, pseudo(text)]));
    }
    return { language: PSEUDO, name: 'Pseudo', dir: 'ltr', status: 'generated from English', messages };
  }

  // ------------------------------------------------------------ lookup

  function english() {
    return catalogue_of(FALLBACK) || { messages: {} };
  }

  function plural_rules(tag) {
    return new Intl.PluralRules(tag === PSEUDO ? 'en' : tag);
  }

  function fill(text, params) {
    return text.replace(PLACEHOLDER, (whole, name) => {
      if (!params || !(name in params)) {
        const key = KEY_PLACEHOLDER.exec(name);
        return key ? t('key.' + key[1]) : whole;
      }
      const value = params[name];
      return typeof value === 'number' ? number(value) : String(value);
    });
  }

  // The text of `key` in the current language with its placeholders filled;
  // numbers among the params are written in the language's own way.
  function t(key, params) {
    if (key in system_keys) return system_keys[key];
    let value = current.catalogue ? current.catalogue.messages[key] : undefined;
    let rules = current.plurals;
    if (value === undefined) {
      value = english().messages[key];
      rules = null;
    }
    if (value === undefined) return key;
    if (typeof value === 'object') {
      const count = params && typeof params.count === 'number' ? params.count : 0;
      const form = (rules || plural_rules(FALLBACK)).select(count);
      value = value[form] !== undefined ? value[form] : value.other;
    }
    return fill(value, params);
  }

  // The locale that numbers, dates and times are written in: the language's,
  // with the digits its catalogue names (`numbers`, a Unicode numbering
  // system such as 'latn') where engines differ on its default.
  function locale() {
    if (current.tag === PSEUDO) return 'en';
    const numbers = current.catalogue && current.catalogue.numbers;
    return numbers ? current.tag + '-u-nu-' + numbers : current.tag;
  }

  function number(n, options) {
    return new Intl.NumberFormat(locale(), options).format(n);
  }

  function percent(fraction) {
    return number(fraction, { style: 'percent', maximumFractionDigits: 0 });
  }

  // A list in the language's own words ("A, B and C").
  function list(items) {
    if (items.length <= 1) return items.join('');
    let head = items[0];
    for (let i = 1; i < items.length - 1; i++) head = t('list.more', { head, item: items[i] });
    return t('list.last', { head, item: items[items.length - 1] });
  }

  // A text quoted with the language's quotation marks.
  function quote(text) {
    return t('quote', { text });
  }

  // ------------------------------------------------------------ isolates

  // Outside text inside a sentence keeps its own direction and leaves the
  // sentence's order alone when it stands between Unicode isolates: FSI
  // (U+2068, direction by its first strong letter) around names, keys and
  // quoted characters; two LRI (U+2066, left to right) and two PDI around
  // English text that came from outside untranslated. A catalogue's own
  // islands take one LRI, so the doubled pair tells the status line which
  // island to mark English (dom.isolated_nodes); in plain text it reads as
  // one left-to-right island. The text's own isolate marks are dropped, so
  // that the island always ends where it should.
  const FSI = '\u2068';
  const LRI = '\u2066';
  const PDI = '\u2069';
  const ISOLATE_MARKS = /[\u2066-\u2069]/g;

  function isolate(text) {
    return FSI + String(text).replace(ISOLATE_MARKS, '') + PDI;
  }

  function foreign(text) {
    return LRI + LRI + String(text).replace(ISOLATE_MARKS, '') + PDI + PDI;
  }

  // The text without its isolate marks.
  function plain(text) {
    return String(text).replace(ISOLATE_MARKS, '');
  }

  // ------------------------------------------------------------ the page

  // Loads the catalogue's script in the page, from the page's own folder.
  function load_script(language) {
    if (in_node || registry()[language]) return Promise.resolve();
    return new Promise((resolve) => {
      const script = document.createElement('script');
      script.src = 'locales/' + language + '.js';
      script.onload = () => resolve();
      script.onerror = () => resolve();
      document.head.append(script);
    });
  }

  // The tags a text of the guide may hold: names of controls in bold, keys,
  // file names. Nothing else in a text is markup.
  const RICH = /<(b|kbd|code)>([^<]*)<\/\1>/g;

  // A text with those tags as nodes: its tags become elements with their
  // text, and everything else stays text (never parsed as HTML).
  function rich_nodes(text) {
    const nodes = [];
    let last = 0;
    for (const m of text.matchAll(RICH)) {
      if (m.index > last) nodes.push(document.createTextNode(text.slice(last, m.index)));
      const element = document.createElement(m[1]);
      element.textContent = m[2];
      nodes.push(element);
      last = m.index + m[0].length;
    }
    if (last < text.length) nodes.push(document.createTextNode(text.slice(last)));
    return nodes;
  }

  // Fills the static HTML under `node` from its data-i18n attributes:
  // data-i18n="key" for the text, data-i18n-rich="key" for a text with
  // the tags of RICH, data-i18n-attr="attribute:key; ..." for attributes.
  function apply(node) {
    const scope = node || document;
    for (const element of scope.querySelectorAll('[data-i18n]')) {
      const text = t(element.dataset.i18n);
      if (element.textContent !== text) element.textContent = text;
    }
    for (const element of scope.querySelectorAll('[data-i18n-rich]')) {
      const text = t(element.dataset.i18nRich);
      if (element.dataset.i18nShown !== text) {
        element.replaceChildren(...rich_nodes(text));
        element.dataset.i18nShown = text;
      }
    }
    for (const element of scope.querySelectorAll('[data-i18n-attr]')) {
      for (const pair of element.dataset.i18nAttr.split(';')) {
        const [name, key] = pair.split(':').map((s) => s.trim());
        if (name && key) element.setAttribute(name, t(key));
      }
    }
  }

  // Makes `language` (a result of choose()) the page's language, loading
  // its catalogue where needed; falls back to English when it cannot load.
  async function use(language) {
    let catalogue = null;
    if (language === PSEUDO) {
      catalogue = pseudo_catalogue(english());
    } else if (language !== FALLBACK) {
      await load_script(language);
      catalogue = catalogue_of(language);
    }
    const tag = catalogue ? language : FALLBACK;
    current = { tag, catalogue, plurals: catalogue ? plural_rules(tag) : null };
    if (typeof document !== 'undefined' && document.documentElement) {
      document.documentElement.lang = tag;
      document.documentElement.dir = direction(tag);
      apply(document);
    }
    return tag;
  }

  // Names of keys as the system shows them, in place of the catalogue's
  // ({"key.ctrl": "⌘"}); the page's text is filled anew with them.
  function use_system_keys(names) {
    system_keys = { ...names };
    if (typeof document !== 'undefined' && document.documentElement) apply(document);
  }

  function direction(tag) {
    const c = tag === FALLBACK ? english() : catalogue_of(tag);
    return c && c.dir === 'rtl' ? 'rtl' : 'ltr';
  }

  // The offered languages, each with its own name and direction as its
  // catalogue gives them (the tag, left to right, where it is not at hand).
  function offered() {
    return LANGUAGES.map((tag) => {
      const c = catalogue_of(tag) || {};
      return { tag, name: c.name || tag, dir: c.dir === 'rtl' ? 'rtl' : 'ltr' };
    });
  }

  // The same once every offered catalogue is at hand: the page loads only
  // the one it speaks, and the chooser loads the others when it is shown.
  // A language's name comes from its own catalogue, which its translator
  // writes as the language does; the engine's Intl.DisplayNames depends on
  // the ICU data it was built with and writes some names in lower case.
  async function offered_named() {
    await Promise.all(LANGUAGES.filter((tag) => tag !== FALLBACK).map(load_script));
    return offered();
  }

  return {
    LANGUAGES, DRAFTS, PSEUDO, FALLBACK, PLACEHOLDER,
    t, number, percent, list, quote, match, choose, pseudo, use, apply, offered, offered_named, use_system_keys,
    catalogue: catalogue_of, locale, isolate, foreign, plain, FSI, LRI, PDI,
    language: () => current.tag,
  };
});
