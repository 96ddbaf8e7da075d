// Closing the window. The window asks the page first (request_close); with
// nothing at risk it closes at once. Otherwise the page takes over: it waits
// for a store in progress, asks when work would be lost, and closes the
// window itself (close_window).
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'closing', ['wording', 'i18n'], function (wording, i18n) {
  'use strict';
  const { t } = i18n;

  // ports: {risk() -> {map: fingerprint | null, storing, store_failed},
  //         ask(question) -> answer (the confirm panel), save_map() -> bool,
  //         call(op) -> reply, say(text), alarm(text), act(fn) -> fn counted as a user action}
  function create(ports) {
    let closing = false;

    // true: close now; false: the page asks or waits, and closes later.
    function request_close() {
      const risk = ports.risk();
      if (!risk.map && !risk.storing && !risk.store_failed) return true;
      if (!closing) ports.act(ask_close)();
      return false;
    }

    async function ask_close() {
      closing = true;
      try {
        while (ports.risk().storing) await new Promise((r) => setTimeout(r, 50));
        const risk = ports.risk();
        if (!risk.map && !risk.store_failed) return close_now();
        const lost = [];
        if (risk.map) lost.push(t('closing.map_unsaved', { fingerprint: risk.map }));
        if (risk.store_failed) lost.push(t('closing.thread_unstored'));
        const answer = await ports.ask({
          title: t('closing.title'),
          text: lost.join(' '),
          ok: risk.map ? t('closing.save_map') : t('closing.close_anyway'),
          other: risk.map ? t('closing.close_anyway') : null,
          cancel: t('closing.cancel'),
        });
        if (answer === false) return ports.say(t('closing.stays_open'));
        if (answer === true && risk.map && !(await ports.save_map())) return undefined;
        return close_now();
      } finally {
        closing = false;
      }
    }

    async function close_now() {
      const reply = await ports.call('close_window');
      if (reply.kind !== 'result') ports.alarm(wording.failure(t('closing.failed'), reply));
    }

    return { request_close, ask_close, close_now };
  }

  return { create };
});
