// The list view's worker: decodes a pasted text or an opened file through the decoder's
// WebAssembly, streaming, and gathers the records into a Blob; the page gets only the rows its
// table shows. Runs after vin_wasm.js in the same script.
/* global VinWasm */
'use strict';

const PROGRESS_INTERVAL_MS = 50;
// Records are gathered in pieces of this size and make one Blob at the end. Chromium turns a
// large Blob built in steps out of Blobs unreadable once it is paged to disk (seen from some
// 500 MB on); one Blob of plain pieces stays readable, at the cost of holding them meanwhile.
const PIECE_SIZE = 8 * 1024 * 1024;
const BLOB_ATTEMPTS = 5;
const OUTPUT_TYPES = {csv: 'text/csv', json: 'application/x-ndjson'};

class OutputBlob {
  constructor(type) {
    this.type = type;
    this.pieces = [];
    this.piece = new Uint8Array(PIECE_SIZE);
    this.used = 0;
  }

  add(bytes) {
    while (bytes.length > 0) {
      const taken = Math.min(bytes.length, PIECE_SIZE - this.used);
      this.piece.set(bytes.subarray(0, taken), this.used);
      this.used += taken;
      bytes = bytes.subarray(taken);
      if (this.used === PIECE_SIZE) {
        this.pieces.push(this.piece);
        this.piece = new Uint8Array(PIECE_SIZE);
        this.used = 0;
      }
    }
  }

  async finish() {
    const pieces = [...this.pieces, this.piece.subarray(0, this.used)];
    this.pieces = [];
    this.piece = null;
    // Chromium may fail to page the first large Blob of a fresh profile out to disk, leaving
    // it unreadable for good; a Blob made again from the same pieces then reads.
    for (let attempt = 0; attempt < BLOB_ATTEMPTS; attempt++) {
      const blob = new Blob(pieces, {type: this.type});
      if (await readable(blob)) return blob;
    }
    throw new Error('the browser could not keep the records; try a shorter list');
  }
}

async function readable(blob) {
  try {
    await blob.slice(0, 1).arrayBuffer();
    await blob.slice(blob.size - 1).arrayBuffer();
    return true;
  } catch {
    return false;
  }
}

async function decodeList({module, file, text, format, tableLimit}) {
  const decoder = await VinWasm.instantiate(module);
  const output = new OutputBlob(OUTPUT_TYPES[format]);
  decoder.beginList(format, (bytes) => output.add(bytes), {limit: tableLimit});
  let unmapped = 0;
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
    unmapped = decoder.feedListText(text, (now) => {
      done = now;
      report(false);
    });
  }
  decoder.finishList();
  report(true);
  postMessage({
    type: 'done',
    entries: decoder.listEntries(),
    unmapped,
    blob: await output.finish(),
  });
}

self.onmessage = async ({data}) => {
  try {
    await decodeList(data);
  } catch (error) {
    postMessage({type: 'error', message: String((error && error.message) || error)});
  }
};
