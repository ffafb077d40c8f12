// The page's start: the two WebAssembly modules from the page itself, the program's window,
// the list view, the switch between the two views, what the browser lacks, and the window's
// results kept beside it.
/* global ListView, WebDialogs, unpackEmbedded, sayMissing */
'use strict';

const byId = (id) => document.getElementById(id);

// What this browser lacks, said with what works without it.
const hasWasm = typeof WebAssembly === 'object';
const hasWorker = typeof Worker === 'function';
if (!hasWasm) {
  sayMissing('This browser runs no WebAssembly (it is turned off, or JavaScript runs without its ' +
    'compiler, as in a jitless mode): neither the window nor the list view can decode here. ' +
    'The results kept from earlier decodes are still shown, and copy.');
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
// The names of a decode's eight lines, as the list view's table heads its columns (read before
// the list view adds columns of its own).
const LINE_NAMES = [...byId('list-head').cells].slice(0, 8).map((cell) => cell.textContent);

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

// ---- The results kept beside the window ----
// The window's list starts empty and ends with the program, as on the desktop; the page keeps
// each decode (its eight lines, VIN first) in this browser's storage, newest first, and shows
// them beside the window, the last one with its lines named.
const KEPT_KEY = 'fendral-vin-decoder.results';
const keptPart = byId('kept');
// The most results kept, the oldest let go first: days of a person's decodes by hand (a list
// is the list view's), some 30 KB of the storage that every page opened from disk shares,
// and few enough that the page reads, writes and shows them all within a few milliseconds
// (scripts/bench-web: some 10 ms more to a ready window than with none, each decode as fast).
const KEPT_LIMIT = 200;
const keptText = byId('kept-text');
const keptStatus = byId('kept-status');
let kept = readKept();
let unkept = false;  // the storage refused the newest results: leaving the page loses them
// A decode that a link asked for is not kept: a link opens without the person asking (from a
// mail, a chat, a reload of its address), and the window shows its decode; the person's own
// Decode! of the same VIN keeps it as any other.
let linkedDecode = false;
byId('kept-limit').textContent = String(KEPT_LIMIT);

function readKept() {
  try {
    const stored = JSON.parse(localStorage.getItem(KEPT_KEY));
    if (Array.isArray(stored)) {
      return stored.filter((lines) => Array.isArray(lines) && lines.length === LINE_NAMES.length &&
          lines.every((line) => typeof line === 'string'));
    }
  } catch {
    // no storage here, or not ours: nothing kept
  }
  return [];
}

function store(next) {
  kept = next.slice(0, KEPT_LIMIT);
  try {
    localStorage.setItem(KEPT_KEY, JSON.stringify(kept));
    unkept = false;
    keptStatus.textContent = next.length > KEPT_LIMIT ?
      `Only the newest ${KEPT_LIMIT} results are kept: older ones were let go.` : '';
  } catch {
    unkept = kept.length > 0;
    keptStatus.textContent = 'This browser keeps nothing for this page (its storage is off or ' +
      'full): the results last until the page is left.';
  }
  showKept();
}

// A decode as vindecode writes it as text: each line after its name, the values aligned.
function asText(lines) {
  const width = Math.max(...LINE_NAMES.map((name) => name.length)) + 2;
  return lines.map((line, i) => `${LINE_NAMES[i]}:`.padEnd(width) + line).map((row) => row.trimEnd()).join('\n');
}
const allText = () => kept.map((lines) => `${asText(lines)}\n`).join('\n');

function showKept() {
  keptText.textContent = allText();
  byId('copy-results').disabled = byId('clear-results').disabled = kept.length === 0;
  const last = kept[0];
  byId('last').hidden = !last;
  const length = last ? [...last[0]].length : 13;
  byId('vin-note').textContent = length === 13 ? '' : `"${last[0]}" has ${length} characters: this ` +
    'decoder reads the 13-character VINs of 1966 to 1974 Plymouth, Dodge, Chrysler and Imperial cars' +
    (length === 17 ? ', not the 17-character VINs of 1981 and later.' : '.');
  if (!last) return;
  byId('last-lines').replaceChildren(...last.map((line, i) => {
    const row = document.createElement('tr');
    row.append(Object.assign(document.createElement('th'), {scope: 'row', textContent: LINE_NAMES[i]}),
        Object.assign(document.createElement('td'), {textContent: line}));
    return row;
  }));
  byId('last-link').href = `#${encodeURIComponent(last[0])}`;
}

// A decode's line `i` as a screen reader hears it: after its name.
const named = (i, line) => `${LINE_NAMES[i]}: ${line}`;

// The window inserts each decode's lines at the top of its list, the VIN last. Each line is
// named for assistive technology, and the whole decode is said once its last line is in.
let inserted = [];
function lineInserted(id, index, text) {
  inserted.unshift(text);
  const name = named(LINE_NAMES.length - inserted.length, text);
  if (inserted.length === LINE_NAMES.length) {
    const lines = inserted;
    inserted = [];
    byId('decode-said').textContent = lines.map((line, i) => named(i, line)).join('. ');
    if (!linkedDecode) store([lines, ...(unkept ? kept : readKept())]);
  }
  return name;
}

byId('copy-results').addEventListener('click', async () => {
  const text = allText();
  let copied = navigator.clipboard ? await navigator.clipboard.writeText(text).then(() => true, () => false) : false;
  if (!copied) {
    getSelection().selectAllChildren(keptText);
    copied = document.execCommand('copy');
  }
  keptStatus.textContent = copied ? `Copied ${kept.length === 1 ? 'one result' : `${kept.length} results`}.` :
    'The browser would not copy: the results are selected, to copy with its own command.';
});
byId('clear-results').addEventListener('click', (event) => {
  const focused = document.activeElement === event.currentTarget;
  store([]);
  keptStatus.textContent = 'Cleared.';
  // The button is off now: the focus stays in the results kept rather than go nowhere.
  if (focused) keptPart.focus();
});
byId('print-last').addEventListener('click', () => print());
addEventListener('storage', (event) => {
  if (event.key === KEPT_KEY && !unkept) {
    kept = readKept().slice(0, KEPT_LIMIT);
    showKept();
  }
});

// A list being decoded or decoded and not saved, or results the storage refused, are lost by
// leaving the page.
addEventListener('beforeunload', (event) => {
  if (unkept || listView?.unsaved) event.preventDefault();
});
// Results kept before there was a limit are let go down to it at once.
if (kept.length > KEPT_LIMIT) store(kept);
else showKept();

// The program: a page cannot close its tab, so when WinMain returns the page says so.
const ended = byId('ended');
const program = new WebDialogs(byId('desktop'), iconUrl, (status, error) => {
  byId('ended-text').textContent = error ?
    `Fendral VIN Decoder has stopped on an error: ${error.message}` :
    `Fendral VIN Decoder has ended, with exit status ${status}.`;
  ended.hidden = false;
  byId('start-again').focus();
});
program.onLineInserted = lineInserted;
async function startProgram() {
  ended.hidden = true;
  inserted = [];
  await program.start(await programModule);
}
byId('start-again').addEventListener('click', startProgram);

// A link to the page with a VIN (#RM23N0A123456 or ?vin=RM23N0A123456) has the window decode
// it wherever the window's focus is, as if the VIN were typed over the entry's text and Enter
// pressed. The address keeps the VIN, so that it shows what the link asked for (a reload
// decodes it again). A VIN with a control character is said and not decoded: the entry would
// drop the character, and the window would decode a VIN the link did not give.
const linkNote = byId('link-note');
function linkedVin() {
  try {
    return location.hash ? decodeURIComponent(location.hash.slice(1)) : new URLSearchParams(location.search).get('vin');
  } catch {
    return null;  // not a VIN that a link could have given
  }
}
async function decodeLinked() {
  const vin = linkedVin();
  linkNote.textContent = '';
  if (!vin || !hasWasm) return;
  const characters = [...vin];
  const control = characters.findIndex((character) => /\p{Cc}/u.test(character));
  if (control >= 0) {
    const code = characters[control].codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
    linkNote.textContent = `The link's VIN has a control character (U+${code}) at place ${control + 1}, ` +
      'which no VIN holds and the entry does not take: it was not decoded.';
    return;
  }
  if (!ended.hidden) await startProgram();
  show('window');
  if (!program.typeIntoEntry(vin)) {
    linkNote.textContent = `The link's VIN ${vin} was not decoded: a box is open over the window. ` +
      'Close it, then open the link again.';
    return;
  }
  linkedDecode = true;
  try {
    program.pressKey(program.core.key.Enter);
  } finally {
    linkedDecode = false;
  }
  program.restoreFocus();
}
addEventListener('hashchange', decodeLinked);
// The link to the address already shown changes no hash: it decodes its VIN all the same.
byId('last-link').addEventListener('click', (event) => {
  if (event.currentTarget.href !== location.href) return;
  event.preventDefault();
  decodeLinked();
});

const views = {
  window: {button: byId('show-window'), view: byId('window-view')},
  list: {button: byId('show-list'), view: byId('list-view')},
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
// it moves the focus on through the shown view's parts in their order on the page, Shift+F6
// back, the program's window taking it back where its own focus is. Inside a part other than
// the window, Tab goes through its controls.
const bar = document.querySelector('nav.views');
const parts = {
  bar: {
    holds: (focused) => bar.contains(focused),
    // The button of the view not shown: the one a person came to the bar for.
    focus: () => views[views.window.view.hidden ? 'window' : 'list'].button.focus(),
  },
  window: {
    holds: (focused) => byId('desktop').contains(focused) || ended.contains(focused),
    focus: () => (ended.hidden ? program.restoreFocus() : byId('start-again').focus()),
  },
  kept: {
    holds: (focused) => keptPart.contains(focused),
    // Its first control that takes the focus, or the part itself while it has none.
    focus: () => ([...keptPart.querySelectorAll('a[href], button')].find(
        (control) => !control.disabled && control.offsetParent !== null) ?? keptPart).focus(),
  },
  list: {
    holds: (focused) => views.list.view.contains(focused),
    focus: () => byId('list-text').focus(),
  },
};
window.addEventListener('keydown', (event) => {
  if (event.key !== 'F6' || event.ctrlKey || event.altKey || event.metaKey) return;
  event.preventDefault();
  event.stopPropagation();
  const order = views.window.view.hidden ? [parts.bar, parts.list] : [parts.bar, parts.window, parts.kept];
  // With the focus nowhere, it is in the view: the window takes keys so.
  const found = order.findIndex((part) => part.holds(document.activeElement));
  const at = found < 0 ? 1 : found;
  order[(at + (event.shiftKey ? -1 : 1) + order.length) % order.length].focus();
}, true);

if (hasWasm) startProgram().then(decodeLinked);
