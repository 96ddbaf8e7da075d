// Small DOM helpers. Every text goes in through textContent, never as markup.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'dom', [], function () {
  'use strict';

  function by_id(id) {
    return document.getElementById(id);
  }

  // el('li', {class: 'cell', text: 'A', attrs: {'data-key': 'A'}}, [children])
  function el(tag, options, children) {
    const node = document.createElement(tag);
    const o = options || {};
    if (o.class) node.className = o.class;
    if (o.text !== undefined) node.textContent = o.text;
    if (o.attrs) for (const [name, value] of Object.entries(o.attrs)) node.setAttribute(name, value);
    for (const child of children || []) if (child) node.append(child);
    return node;
  }

  // Writes a text or an attribute only when it changes: an unchanged write
  // still makes the engine redo the element's style and layout.
  function set_text(node, text) {
    if (node.textContent !== text) node.textContent = text;
  }

  function set_attr(node, name, value) {
    if (node.getAttribute(name) !== value) node.setAttribute(name, value);
  }

  // The named parts of a panel, found inside its root element by id:
  // {message_input: <#message-input>, ...}. A missing part stops the page
  // with its name rather than failing later on a null.
  function parts(root, ids) {
    const found = {};
    for (const id of ids) {
      const node = root.querySelector('#' + id);
      if (!node) throw new Error('the page has no “' + id + '” in its ' + (root.id || root.className || 'panel'));
      found[id.replace(/-/g, '_')] = node;
    }
    return found;
  }

  function on(node, type, handler, options) {
    node.addEventListener(type, handler, options);
  }

  // Gives the focus back to `node` when it is still in the page and can take it.
  function refocus(node) {
    if (node && node.isConnected && node.focus && !node.disabled) node.focus();
  }

  // Opens a modal dialog with the focus on `first`; when it closes, by any
  // means, the focus goes back to the control that had it.
  function open_modal(dialog, first) {
    if (dialog.open) return;
    const back_to = document.activeElement;
    dialog.showModal();
    first.focus();
    on(dialog, 'close', () => refocus(back_to), { once: true });
  }

  // A text with Unicode isolates (see i18n.isolate and i18n.foreign) as
  // nodes: each island becomes a <bdi> with its text, an LRI island
  // dir="ltr", English from outside (LRI twice) also lang="en"; the rest
  // stays text. Never parsed as HTML.
  const ISLAND = /\u2066\u2066([^\u2066-\u2069]*)\u2069\u2069|([\u2066\u2068])([^\u2066-\u2069]*)\u2069/g;
  function isolated_nodes(text) {
    const nodes = [];
    let last = 0;
    for (const m of String(text).matchAll(ISLAND)) {
      if (m.index > last) nodes.push(document.createTextNode(text.slice(last, m.index)));
      const attrs = m[1] !== undefined ? { dir: 'ltr', lang: 'en' } : m[2] === '\u2066' ? { dir: 'ltr' } : {};
      nodes.push(el('bdi', { text: m[1] !== undefined ? m[1] : m[3], attrs }));
      last = m.index + m[0].length;
    }
    if (last < text.length) nodes.push(document.createTextNode(text.slice(last)));
    return nodes;
  }

  return { by_id, el, isolated_nodes, on, parts, set_text, set_attr, refocus, open_modal };
});
