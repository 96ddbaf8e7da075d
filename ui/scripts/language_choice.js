// The page's language: the one the user chose in About (kept with the
// program's settings), else the system's, else English. The chooser lists
// "Same as the system" and the offered languages, each by its own name; a
// choice takes effect at once and is kept for the next start.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'language_choice', ['dom', 'i18n'], function (dom, i18n) {
  'use strict';
  const { on, el } = dom;

  // select: the chooser; ports: {system() -> Promise<host reply>,
  // remember(tag) ("" follows the system), changed() (redraw the page)}.
  function create(select, ports) {
    const state = { chosen: '', system: '', languages: i18n.offered() };

    // Each language is named in itself, marked with its language and
    // direction so that a screen reader speaks it in its own voice.
    function draw() {
      const options = [{ tag: '', name: i18n.t('language.system') }, ...state.languages];
      // A kept choice that is not offered (the pseudo-locale, say) stays shown.
      if (state.chosen && !options.some((o) => o.tag === state.chosen)) {
        options.push({ tag: state.chosen, name: state.chosen, dir: 'ltr' });
      }
      select.replaceChildren(...options.map((o) => {
        const option = el('option', { text: o.name, attrs: { value: o.tag } });
        if (o.tag) {
          option.lang = o.tag;
          option.dir = o.dir;
        }
        return option;
      }));
      select.value = state.chosen;
    }

    // Before the chooser is shown: the names of the languages whose
    // catalogues the page has not loaded yet.
    async function name_all() {
      state.languages = await i18n.offered_named();
      draw();
    }

    async function apply() {
      await i18n.use(i18n.choose(state.chosen, state.system));
      draw();
    }

    // Once, before the page says anything, with the kept settings
    // ({language?} | null).
    async function start(view) {
      const system = await ports.system();
      state.chosen = view && typeof view.language === 'string' ? view.language : '';
      state.system = system && system.kind === 'result' && typeof system.value === 'string' ? system.value : '';
      await apply();
    }

    on(select, 'change', async () => {
      state.chosen = select.value;
      ports.remember(state.chosen);
      await apply();
      ports.changed();
    });

    return { start, name_all, chosen: () => state.chosen };
  }

  return { create };
});
