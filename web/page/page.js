// The page's start: the two WebAssembly modules from the page itself, the program's window,
// the list view, the switch between the two views, and what the browser lacks.
/* global ListView, WebDialogs, unpackEmbedded, sayMissing */
'use strict';

// What this browser lacks, said with what works without it.
const hasWasm = typeof WebAssembly === 'object';
const hasWorker = typeof Worker === 'function';
if (!hasWasm) {
  sayMissing('This browser runs no WebAssembly (it is turned off, or JavaScript runs without its ' +
    'compiler, as in a jitless mode): neither the window nor the list view can decode here.');
} else if (!hasWorker) {
  sayMissing('This browser runs no Web Workers, in which the list view decodes: lists cannot be ' +
    'decoded here. The window decodes as ever.');
}
if (typeof ResizeObserver !== 'function') {
  sayMissing('This browser has no ResizeObserver: the window is fitted to the page again only ' +
    "when the browser's window changes size. Everything else works.");
  window.ResizeObserver = class {
    constructor(callback) {
      this.callback = callback;
    }
    observe() {
      addEventListener('resize', this.callback);
    }
  };
}

async function embeddedModule(id) {
  return WebAssembly.compile(await unpackEmbedded(id).arrayBuffer());
}

const decoderModule = hasWasm && embeddedModule('decoder-wasm');
const programModule = hasWasm && embeddedModule('program-wasm');
const iconUrl = document.querySelector('link[rel="icon"]').href;
const workerUrl = unpackEmbedded('list-worker-source').blob().then(
    (script) => URL.createObjectURL(new Blob([script], {type: 'text/javascript'})));
// Without WebAssembly or Workers the list view cannot decode: the page says why, and its
// controls are off.
const listView = hasWasm && hasWorker ? new ListView(decoderModule, workerUrl) : null;
if (!listView) {
  for (const control of document.querySelectorAll('#list-view :is(button, input, select, textarea)')) {
    control.disabled = true;
  }
}

// The program: a page cannot close its tab, so when WinMain returns the page says so.
const ended = document.getElementById('ended');
const program = new WebDialogs(document.getElementById('desktop'), iconUrl, (status, error) => {
  document.getElementById('ended-text').textContent = error ?
    `Fendral VIN Decoder has stopped on an error: ${error.message}` :
    `Fendral VIN Decoder has ended, with exit status ${status}.`;
  ended.hidden = false;
  document.getElementById('start-again').focus();
});
async function startProgram() {
  ended.hidden = true;
  await program.start(await programModule);
}
document.getElementById('start-again').addEventListener('click', startProgram);

const views = {
  window: {button: document.getElementById('show-window'), view: document.getElementById('window-view')},
  list: {button: document.getElementById('show-list'), view: document.getElementById('list-view')},
};
function show(name) {
  for (const [key, {button, view}] of Object.entries(views)) {
    view.hidden = key !== name;
    button.setAttribute('aria-pressed', String(key === name));
  }
  if (name === 'window') {
    program.layout();
    program.restoreFocus();
  }
}
views.window.button.addEventListener('pointerdown', (event) => event.preventDefault());
views.list.button.addEventListener('pointerdown', (event) => event.preventDefault());
views.window.button.addEventListener('click', () => show('window'));
views.list.button.addEventListener('click', () => show('list'));

// F6 is the way out of the window, which keeps Tab for its own controls as the desktop does:
// it moves the focus between the page's bar and the view shown below it, the program's
// window taking it back where its own focus is.
const bar = document.querySelector('nav.views');
window.addEventListener('keydown', (event) => {
  if (event.key !== 'F6' || event.ctrlKey || event.altKey || event.metaKey) return;
  event.preventDefault();
  event.stopPropagation();
  const shown = views.window.view.hidden ? 'list' : 'window';
  if (!bar.contains(document.activeElement)) {
    views[shown === 'window' ? 'list' : 'window'].button.focus();
  } else if (shown === 'window') {
    if (ended.hidden) program.restoreFocus();
    else document.getElementById('start-again').focus();
  } else {
    document.getElementById('list-text').focus();
  }
}, true);

if (hasWasm) startProgram();
