// The list view's worker: decodes a pasted text or an opened file through the decoder's
// WebAssembly, streaming, and hands the records to the page in pieces as they are made, to save
// or to hold; the page gets only the rows its table shows. Runs after vin_wasm.js in the same
// script.
/* global VinWasm */
'use strict';

const PROGRESS_INTERVAL_MS = 50;
// Records go to the page in pieces of this size, at most PIECES_IN_FLIGHT of them not yet taken:
// however fast the decoder and however slow the file being written, what waits stays small.
// Chromium takes 4 MiB into a Blob in about three quarters of the time of four pieces of 1 MiB.
const PIECE_SIZE = 4 << 20;
const PIECES_IN_FLIGHT = 4;
// Where asked, once this much input is decoded, the records' size is told before going on.
const SAMPLE_SIZE = 1 << 20;

// The records made, a piece at a time, transferred to the page as each fills.
class OutputPieces {
  constructor() {
    this.piece = new Uint8Array(PIECE_SIZE);
    this.used = 0;
    this.size = 0;
    this.inFlight = 0;
    this.taken = null;
    this.spare = [];  // pieces the page has given back
  }

  add(bytes) {
    this.size += bytes.length;
    while (bytes.length > 0) {
      const taken = Math.min(bytes.length, PIECE_SIZE - this.used);
      this.piece.set(bytes.subarray(0, taken), this.used);
      this.used += taken;
      bytes = bytes.subarray(taken);
      if (this.used === PIECE_SIZE) this.send();
    }
  }

  send() {
    if (this.used === 0) return;
    const bytes = this.used === PIECE_SIZE ? this.piece : this.piece.slice(0, this.used);
    postMessage({type: 'output', bytes}, [bytes.buffer]);
    this.inFlight++;
    this.piece = this.spare.pop() || new Uint8Array(PIECE_SIZE);
    this.used = 0;
  }

  // The page has taken a piece, and given back its memory to fill again.
  onTaken(bytes) {
    if (bytes.length === PIECE_SIZE) this.spare.push(bytes);
    this.inFlight--;
    if (this.taken) this.taken();
  }

  /// Waits until the page has taken enough of the pieces sent (all of them, `all`).
  async drained(all = false) {
    while (this.inFlight > (all ? 0 : PIECES_IN_FLIGHT)) {
      await new Promise((resolve) => (this.taken = resolve));
    }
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
let output = null;

// A file's bytes in chunks as vindecode reads them, UTF-8 (UTF-16 is turned into UTF-8 first),
// each with how many of the file's bytes it stands for.
async function* fileChunks(file, kind) {
  const utf16 = kind in UTF16_ENCODINGS ? new TextDecoder(UTF16_ENCODINGS[kind]) : null;
  const utf8 = new TextEncoder();
  const reader = file.stream().getReader();
  try {
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      yield [utf16 ? utf8.encode(utf16.decode(value, {stream: true})) : value, value.length];
    }
    if (utf16) yield [utf8.encode(utf16.decode()), 0];
  } finally {
    reader.cancel();
  }
}

// Pasted text, at hand whole already, in pieces that keep each surrogate pair whole.
function* textPieces(text) {
  for (let at = 0; at < text.length;) {
    let end = Math.min(at + SAMPLE_SIZE, text.length);
    if (/[\ud800-\udbff]/.test(text[end - 1])) end++;
    yield [text.slice(at, end), end - at];
    at = end;
  }
}

async function decodeList({module, file, text, format, tableLimit, parts, onlyNeedingALook, column, records, askAbove}) {
  decoder = await VinWasm.instantiate(module);
  const asked = parts.reduce((bits, name) => bits | decoder.protocol.part[name], 0);
  output = new OutputPieces();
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
  decoder.beginList(format, (bytes) => output.add(bytes), {limit: tableLimit, parts: asked, onlyNeedingALook},
      {utf8: Boolean(file), column: file ? column : 0}, records);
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
  // Whether to go on: where the records will be more than `askAbove`, their size as the first
  // part of the input makes them is told, and the page asks where they are to go.
  const goOn = async () => {
    report(false);
    if (askAbove && done >= SAMPLE_SIZE && done < total) {
      // What the decoder still holds in its buffer (up to a MiB) counts too.
      decoder.exports.fv_list_flush();
      const estimate = output.size * total / done;
      if (estimate > askAbove) {
        postMessage({type: 'estimate', bytes: estimate});
        return false;
      }
      askAbove = 0;
    }
    await output.drained();
    return true;
  };

  // Pasted text is Windows-1252, as the window's entry field would take it.
  for await (const [piece, size] of file ? fileChunks(file, kind) : textPieces(text)) {
    if (file) decoder.feedList(piece);
    else unmapped += decoder.feedListText(piece);
    done += size;
    if (!await goOn()) return;
  }
  decoder.finishList();
  if (decoder.listColumnMissing()) throw new Error(`the header row has no column ${column}`);
  report(true);
  output.send();
  await output.drained(true);
  postMessage({
    type: 'done',
    entries: decoder.listEntries(),
    needingALook: decoder.listNeedingALook(),
    replaced: file ? decoder.listEntriesReplaced() : 0,
    messages: decoder.listMessages(),
    unmapped,
    size: output.size,
  });
}

self.onmessage = async ({data}) => {
  try {
    if (data.type === 'taken') {
      output.onTaken(data.bytes);
      return;
    }
    if (data.type === 'explain') {
      const answer = decoder && decoder.answer(data.entry, decoder.protocol.part.explanation);
      if (answer) postMessage({type: 'explanation', entry: data.entry, lines: answer.explanation});
      return;
    }
    await decodeList(data);
  } catch (error) {
    postMessage({type: 'error', message: String((error && error.message) || error)});
  }
};
