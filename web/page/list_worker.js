// The list view's worker: decodes a pasted text or an opened file through the decoder's
// WebAssembly, streaming, and gathers the records into a Blob, so that a file of any size costs
// the page only the rows its table shows. Runs after vin_wasm.js in the same script.
/* global VinWasm, encodeWindows1252 */
'use strict';

const PROGRESS_INTERVAL_MS = 50;
// Records wait in memory up to this many bytes before they join the Blob, which the browser
// may keep on disk.
const BLOB_STEP = 32 * 1024 * 1024;
const TEXT_PIECE = 1024 * 1024;
const OUTPUT_TYPES = {csv: 'text/csv', json: 'application/x-ndjson'};

class OutputBlob {
  constructor(type) {
    this.type = type;
    this.blob = new Blob([], {type});
    this.parts = [];
    this.waiting = 0;
  }

  add(bytes) {
    this.parts.push(bytes);
    this.waiting += bytes.length;
    if (this.waiting >= BLOB_STEP) this.settle();
  }

  settle() {
    this.blob = new Blob([this.blob, ...this.parts], {type: this.type});
    this.parts = [];
    this.waiting = 0;
  }

  finish() {
    this.settle();
    return this.blob;
  }
}

async function decodeList({module, file, text, format, tableLimit}) {
  const decoder = await VinWasm.instantiate(module);
  const output = new OutputBlob(OUTPUT_TYPES[format]);
  decoder.beginList(format, (bytes) => output.add(bytes), tableLimit);
  const unmapped = {count: 0};
  const total = file ? file.size : text.length;
  let done = 0;
  let reported = -Infinity;
  const report = (now) => {
    if (!now && performance.now() - reported < PROGRESS_INTERVAL_MS) return;
    reported = performance.now();
    const rows = decoder.takeRows();
    postMessage({type: 'progress', done, total, entries: decoder.listEntries(), rows});
  };

  if (file) {
    const reader = file.stream().getReader();
    for (;;) {
      const {done: end, value} = await reader.read();
      if (end) break;
      decoder.feedList(value);
      done += value.length;
      report(false);
    }
  } else {
    // Pasted text is Windows-1252, as the window's entry field would take it.
    for (let at = 0; at < text.length; at += TEXT_PIECE) {
      let end = Math.min(at + TEXT_PIECE, text.length);
      // A surrogate pair stays whole, so that it counts as one character.
      const last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xd800 && last <= 0xdbff) end++;
      decoder.feedList(encodeWindows1252(text.slice(at, end), unmapped));
      done = end;
      at = end - TEXT_PIECE;
      report(false);
    }
  }
  decoder.finishList();
  report(true);
  postMessage({
    type: 'done',
    entries: decoder.listEntries(),
    unmapped: unmapped.count,
    blob: output.finish(),
  });
}

self.onmessage = async ({data}) => {
  try {
    await decodeList(data);
  } catch (error) {
    postMessage({type: 'error', message: String((error && error.message) || error)});
  }
};
