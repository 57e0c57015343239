// The page's start: the module compiles its inlined WebAssembly at once,
// then the page is built over it and its buttons enabled.
import createMorlit from 'morlit-module';
import { App } from './app.js';
import { byId, reason } from './dom.js';
import { Messages } from './messages.js';
import { Module } from './session.js';

async function start() {
  // This emscripten gives the module at once, ready when `ready` says so.
  const module = new Module(await createMorlit().ready);
  const app = new App(module);
  for (const id of ['open-button', 'demo-button', 'new-button', 'file-input']) byId(id).disabled = false;
  // For the tests and the benchmark, which look at the page from outside.
  window.morlit = app;
  window.morlitReady = true;
}

start().catch((err) => {
  new Messages(byId('messages')).alert(`MORLIT could not start: ${reason(err)}`);
});
