// What the page reports of itself, gathered in the page: uncaught errors,
// refused promises, console.error and warn, and every breach of its
// Content-Security-Policy. Firefox has it before the page's own script (a
// preload script); WebKit, whose driver runs nothing before the page's
// script, once the page has loaded. Like inPage, only its source crosses.
export function watch() {
  if (window.__morlitWatch) return;
  const seen = [];
  window.__morlitWatch = seen;
  const say = (what) => seen.push(String(what));
  window.addEventListener(
    'error',
    (e) => {
      if (e.target && e.target !== window && e.target.tagName)
        say(`failed to load: <${e.target.tagName.toLowerCase()}> ${e.target.src || e.target.href || ''}`);
      else say(`error: ${e.message}`);
    },
    true,
  );
  window.addEventListener('unhandledrejection', (e) =>
    say(`unhandled rejection: ${e.reason?.message ? e.reason.message : e.reason}`),
  );
  document.addEventListener(
    'securitypolicyviolation',
    (e) => say(`policy: ${e.effectiveDirective || e.violatedDirective} refused ${e.blockedURI}`),
    true,
  );
  for (const level of ['error', 'warn']) {
    const was = console[level];
    console[level] = function (...args) {
      say(`console.${level}: ${args.map(String).join(' ')}`);
      return was.apply(this, args);
    };
  }
}
