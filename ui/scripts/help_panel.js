// Help and About. Help (F1, or the Help button in the status bar) is a short
// guide; About, opened from it, tells the program's version and its data
// folder as the program reports them, the licence and the credits. Both are
// modal dialogs: Esc or Close shuts the one on top, and the focus goes back
// to where it was when that dialog opened.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'help_panel', ['dom', 'i18n'], function (dom, i18n) {
  'use strict';
  const { on, parts, set_text, open_modal } = dom;
  const { t } = i18n;

  // help, about: the two dialog elements; shortcuts: the status bar's list
  // of shortcuts, which the guide shows as its own (one list to keep);
  // ports: {facts() -> Promise<{version, data_folder} | null>,
  //         about_opens() (the language chooser names every language),
  //         show_folder() (opens the data folder in the file manager)}.
  function create(help, about, shortcuts, ports) {
    const h = parts(help, ['help-close', 'help-about', 'help-keys-list', 'help-text']);
    const a = parts(about, ['about-close', 'about-version', 'about-folder', 'about-show-folder']);

    function open_help() {
      // The shortcuts as the status bar lists them now, without its ids.
      const copy = shortcuts.cloneNode(true);
      h.help_keys_list.replaceChildren(...copy.childNodes);
      h.help_text.scrollTop = 0;
      open_modal(help, h.help_close);
    }

    async function open_about() {
      ports.about_opens();
      open_modal(about, a.about_close);
      const facts = await ports.facts();
      set_text(a.about_version, facts && typeof facts.version === 'string' ? facts.version : t('about.version_unknown'));
      set_text(a.about_folder, facts && typeof facts.data_folder === 'string'
        ? facts.data_folder : t('about.folder_default'));
    }

    on(h.help_close, 'click', () => help.close());
    on(h.help_about, 'click', open_about);
    on(a.about_close, 'click', () => about.close());
    on(a.about_show_folder, 'click', () => ports.show_folder());

    return {
      open_help,
      open_about,
      is_open: () => help.open || about.open,
    };
  }

  return { create };
});
