// The page's start: the decoder's WebAssembly from the page itself, the two views and the
// switch between them.
/* global ListView */
'use strict';

function embeddedBytes(id) {
  const text = atob(document.getElementById(id).textContent.trim());
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

const wasmModule = WebAssembly.compile(embeddedBytes('decoder-wasm'));
const workerSource = document.getElementById('list-worker-source').textContent;
const workerUrl = URL.createObjectURL(new Blob([workerSource], {type: 'text/javascript'}));
const listView = new ListView(wasmModule, workerUrl);

const views = {
  window: {button: document.getElementById('show-window'), view: document.getElementById('window-view')},
  list: {button: document.getElementById('show-list'), view: document.getElementById('list-view')},
};
function show(name) {
  for (const [key, {button, view}] of Object.entries(views)) {
    view.hidden = key !== name;
    button.setAttribute('aria-pressed', String(key === name));
  }
}
views.window.button.addEventListener('click', () => show('window'));
views.list.button.addEventListener('click', () => show('list'));
