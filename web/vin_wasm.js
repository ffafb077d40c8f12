// The decoder's WebAssembly (web/wasm_exports.cpp) as JavaScript calls: one VIN at a time, or a
// whole list streamed through vindecode's reader and record writer. A plain script, shared as it
// is by the page, its list worker and the npm module (web/assemble.mjs puts it into each).
/* exported VinWasm, encodeWindows1252, decodeWindows1252, ROW_FIELDS */
'use strict';

// Windows-1252 from 0x80 to 0x9F (the rest is Latin-1); the five places that name no character
// keep the C1 control of the same number, as the desktop window does (platform/win1252.cpp).
const WINDOWS_1252_HIGH = [
  0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
  0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
  0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
  0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
];
const WINDOWS_1252_BYTE = new Map(WINDOWS_1252_HIGH.map((c, i) => [c, 0x80 + i]));

/// The text as Windows-1252 bytes, as the desktop window's entry field takes it: a character
/// with no Windows-1252 form (a surrogate pair counting as one) becomes '?'. `unmapped`, if
/// given, gets how many did.
function encodeWindows1252(text, unmapped) {
  const bytes = new Uint8Array(text.length);
  let size = 0;
  let lost = 0;
  for (const character of text) {
    const c = character.codePointAt(0);
    let byte = c < 0x80 || (c >= 0xa0 && c <= 0xff) ? c : WINDOWS_1252_BYTE.get(c);
    if (byte === undefined) {
      byte = 0x3f;
      lost++;
    }
    bytes[size++] = byte;
  }
  if (unmapped) unmapped.count = (unmapped.count || 0) + lost;
  return bytes.subarray(0, size);
}

/// Windows-1252 bytes as text.
function decodeWindows1252(bytes) {
  let text = '';
  for (const b of bytes) {
    text += String.fromCharCode(b >= 0x80 && b <= 0x9f ? WINDOWS_1252_HIGH[b - 0x80] : b);
  }
  return text;
}

/// The names of a row's texts, in vindecode's order and with its JSON names.
const ROW_FIELDS = ['vin', 'modelYear', 'make', 'model', 'bodyStyle', 'engine',
  'assemblyPlant', 'sequence'];

const LIST_FORMATS = {json: 1, csv: 2};

class VinWasm {
  /// Instantiates the module from its bytes or a compiled WebAssembly.Module.
  static async instantiate(source) {
    const self = new VinWasm();
    const imports = {
      wasi_snapshot_preview1: {
        fd_write: (fd, iovs, count, written) => self.write(fd, iovs, count, written),
        proc_exit: (status) => {
          throw new Error(`the decoder ended with status ${status}`);
        },
      },
      env: {emscripten_notify_memory_growth: () => {}},
    };
    const result = await WebAssembly.instantiate(source, imports);
    self.exports = (result.instance || result).exports;
    self.exports._initialize();
    self.input = self.exports.fv_input();
    self.inputSize = self.exports.fv_input_size();
    self.output = null;
    return self;
  }

  bytes() {
    return new Uint8Array(this.exports.memory.buffer);
  }

  // Records of a list leave the module through write(2): hand each piece to the list's sink.
  write(fd, iovs, count, written) {
    const memory = this.bytes();
    const words = new DataView(this.exports.memory.buffer);
    let total = 0;
    for (let i = 0; i < count; i++) {
      const at = words.getUint32(iovs + 8 * i, true);
      const size = words.getUint32(iovs + 8 * i + 4, true);
      if (this.output) this.output(memory.subarray(at, at + size));
      total += size;
    }
    words.setUint32(written, total, true);
    return 0;
  }

  // Calls `step(size)` for each piece of `bytes` copied into the input area.
  pass(bytes, step) {
    for (let at = 0; at < bytes.length; at += this.inputSize) {
      const piece = bytes.subarray(at, at + this.inputSize);
      this.bytes().set(piece, this.input);
      step(piece.length);
    }
  }

  readRows(at, size) {
    const memory = this.bytes();
    const rows = [];
    const end = at + size;
    while (at < end) {
      const row = {};
      for (const name of ROW_FIELDS) {
        const length = memory[at++];
        row[name] = decodeWindows1252(memory.subarray(at, at + length));
        at += length;
      }
      rows.push(row);
    }
    return rows;
  }

  /// Decodes one VIN, taken as vindecode takes one given as an argument: blanks and tabs
  /// dropped at both ends, a to z made upper case, at most 24 characters kept (with `raw`, only
  /// the cut). A string is taken as Windows-1252, a Uint8Array as its bytes. Returns the record
  /// with vindecode's JSON names, or null where nothing is left of the text.
  decode(text, raw = false) {
    const bytes = typeof text === 'string' ? encodeWindows1252(text) : text;
    this.exports.fv_entry_begin(raw ? 1 : 0);
    this.pass(bytes, (size) => this.exports.fv_entry_add(size));
    const size = this.exports.fv_entry_decode();
    return size === 0 ? null : this.readRows(this.exports.fv_row(), size)[0];
  }

  /// Starts a list: its records in `format` ('csv' or 'json', as vindecode's --format) go to
  /// `onOutput(Uint8Array)` as they are written (a view of the module's memory, valid during
  /// the call only); the first `tableLimit` rows are kept for
  /// takeRows. CSV's header row goes out at once.
  beginList(format, onOutput, tableLimit = 0, raw = false) {
    if (!(format in LIST_FORMATS)) throw new RangeError(`unknown format: ${format}`);
    this.output = onOutput;
    this.exports.fv_list_begin(LIST_FORMATS[format], raw ? 1 : 0, tableLimit);
    this.exports.fv_list_flush();
  }

  /// Feeds the next bytes of the list; a line may go on in the next call.
  feedList(bytes) {
    this.pass(bytes, (size) => this.exports.fv_list_feed(size));
  }

  /// Ends the list: a last line without LF counts too; every record is written out.
  finishList() {
    const ok = this.exports.fv_list_finish();
    this.output = null;
    if (!ok) throw new Error('the records could not be written');
  }

  /// How many entries of the list have been decoded.
  listEntries() {
    return this.exports.fv_list_entries();
  }

  /// The table rows kept since the last call, as records.
  takeRows() {
    const size = this.exports.fv_list_table_size();
    if (size === 0) return [];
    const rows = this.readRows(this.exports.fv_list_table(), size);
    this.exports.fv_list_take_table();
    return rows;
  }
}
