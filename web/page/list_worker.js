// The list view's worker: decodes a pasted text or an opened file through the decoder's
// WebAssembly, streaming, and gathers the records into a Blob; the page gets only the rows its
// table shows. Runs after vin_wasm.js in the same script.
/* global VinWasm, VIN_PARTS */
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

// What the first bytes of a file show it to be where that is not plain text: a UTF-8 or UTF-16
// byte-order mark, or control bytes that no list of VINs holds (NUL among them, or many).
function inputKind(start) {
  if (start[0] === 0xef && start[1] === 0xbb && start[2] === 0xbf) return 'utf8Bom';
  if (start[0] === 0xff && start[1] === 0xfe) return 'utf16le';
  if (start[0] === 0xfe && start[1] === 0xff) return 'utf16be';
  let controls = 0;
  for (const byte of start) {
    if (byte === 0) return 'binary';
    if ((byte < 0x20 && byte !== 0x09 && byte !== 0x0a && byte !== 0x0d) || byte === 0x7f) controls++;
  }
  return controls > start.length / 10 ? 'binary' : null;
}
const KIND_PROBE = 4096;
// The TextDecoder of each kind of UTF-16.
const UTF16_ENCODINGS = {utf16le: 'utf-16le', utf16be: 'utf-16be'};
// How much of a file's start is read for its header row.
const HEADER_PROBE = 64 * 1024;

let decoder = null;

// A file's bytes in chunks as vindecode reads them, UTF-8; UTF-16 is turned into UTF-8 first.
// Calls `onChunk(bytes, fileBytes)` with how many of the file's bytes each stands for.
async function readFile(file, kind, onChunk) {
  const utf16 = kind in UTF16_ENCODINGS ? new TextDecoder(UTF16_ENCODINGS[kind]) : null;
  const utf8 = new TextEncoder();
  const reader = file.stream().getReader();
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    onChunk(utf16 ? utf8.encode(utf16.decode(value, {stream: true})) : value, value.length);
  }
  if (utf16) onChunk(utf8.encode(utf16.decode()), 0);
}

async function decodeList({module, file, text, format, tableLimit, parts, onlyNeedingALook, column}) {
  decoder = await VinWasm.instantiate(module);
  const output = new OutputBlob(OUTPUT_TYPES[format]);
  let kind = null;
  if (file) {
    const start = new Uint8Array(await file.slice(0, HEADER_PROBE).arrayBuffer());
    kind = inputKind(start.subarray(0, KIND_PROBE));
    if (kind) postMessage({type: 'input', kind});
    let header = start;
    if (kind in UTF16_ENCODINGS) header = new TextEncoder().encode(new TextDecoder(UTF16_ENCODINGS[kind]).decode(start));
    const names = decoder.csvHeader(header);
    if (names.length > 1) postMessage({type: 'header', names});
  }
  // A file is read as vindecode reads its standard input; pasted text as the window takes it.
  decoder.beginList(format, (bytes) => output.add(bytes), {limit: tableLimit, parts, onlyNeedingALook},
      {utf8: Boolean(file), column: file ? column : 0});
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
    await readFile(file, kind, (bytes, fileBytes) => {
      decoder.feedList(bytes);
      done += fileBytes;
      report(false);
    });
  } else {
    // Pasted text is Windows-1252, as the window's entry field would take it.
    unmapped = decoder.feedListText(text, (now) => {
      done = now;
      report(false);
    });
  }
  decoder.finishList();
  if (decoder.listColumnMissing()) throw new Error(`the header row has no column ${column}`);
  report(true);
  postMessage({
    type: 'done',
    entries: decoder.listEntries(),
    needingALook: decoder.listNeedingALook(),
    replaced: file ? decoder.listEntriesReplaced() : 0,
    unmapped,
    blob: await output.finish(),
  });
}

self.onmessage = async ({data}) => {
  try {
    if (data.type === 'explain') {
      const answer = decoder && decoder.answer(data.entry, VIN_PARTS.explanation);
      if (answer) postMessage({type: 'explanation', entry: data.entry, lines: answer.explanation});
      return;
    }
    await decodeList(data);
  } catch (error) {
    postMessage({type: 'error', message: String((error && error.message) || error)});
  }
};
