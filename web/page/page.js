// The page's start: the two WebAssembly modules from the page itself, the program's window,
// the list view, and the switch between the two views.
/* global ListView, WebDialogs, unpackEmbedded */
'use strict';

async function embeddedModule(id) {
  return WebAssembly.compile(await unpackEmbedded(id).arrayBuffer());
}

const decoderModule = embeddedModule('decoder-wasm');
const programModule = embeddedModule('program-wasm');
const iconUrl = document.querySelector('meta[name="fendral-icon"]').content;

const workerUrl = unpackEmbedded('list-worker-source').blob().then(
    (script) => URL.createObjectURL(new Blob([script], {type: 'text/javascript'})));
const listView = new ListView(decoderModule, workerUrl);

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

startProgram();
