// Storing the thread after every change. Stores run one at a time; changes
// made while one runs are stored by one more run with the latest thread, so
// a burst of changes costs at most two stores and the last one always lands.
// The thread is never stored over a stored thread that was not read first:
// that would lose it.
(typeof module === 'object' ? require('./module.js').node(module) : self.VestraneUI.define)(
  'store_loop', ['i18n'], function (i18n) {
  'use strict';
  const { t } = i18n;

  // ports: {ready() -> Promise<bool> (the stored thread has been read, reading
  //         it now if not), text() -> the thread's JSON text,
  //         persist(text) -> Promise<reply>, stored(ok, warning() -> text | null),
  //         later(fn) (runs fn once the change is on screen),
  //         track(+1 | -1) (work in flight, for idle())}
  function create(ports) {
    let running = false;
    let again = false;

    async function loop() {
      try {
        while (again) {
          again = false;
          if (!(await ports.ready())) break;
          const reply = await ports.persist(ports.text());
          const ok = reply.kind === 'result' && reply.value === true;
          // The warning is a function of the page's language, which may change while it shows.
          ports.stored(ok, ok ? null : reply.kind === 'failed'
            ? () => t('store.failed', { reason: i18n.foreign(reply.message) }) : () => t('store.not_written'));
        }
      } finally {
        running = false;
        ports.track(-1);
      }
    }

    // Asks for a store of the thread as it is when the store runs.
    function request() {
      again = true;
      if (running) return;
      running = true;
      ports.track(1);
      ports.later(loop);
    }

    return { request, running: () => running };
  }

  return { create };
});
