// The decoder's WebAssembly (web/wasm_exports.cpp) as JavaScript calls: one VIN at a time, or a
// whole list streamed through vindecode's reader and record writer. A plain script, shared as it
// is by the page's list worker and the npm module (web/assemble.mjs puts it into each).
/* exported VinWasm */
'use strict';

const LIST_FORMATS = {json: 1, csv: 2};
// Text goes into the input area as UTF-8 in pieces of at most this many UTF-16 units, three
// bytes each at most, so that a piece always fits.
const TEXT_PIECE = 256 * 1024;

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
    self.utf8 = new TextEncoder();
    self.text = new TextDecoder();
    // The names of a row's texts, in their order: vindecode's record columns and JSON keys.
    self.rowFields = [];
    for (let column = 0; column < self.exports.fv_column_count(); column++) {
      const at = self.exports.fv_column_name(column);
      const size = self.exports.fv_column_name_size(column);
      self.rowFields.push(self.text.decode(self.bytes().subarray(at, at + size)));
    }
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

  // Calls `step(size, done)` for each piece of `text` put into the input area as Windows-1252
  // (`done`: how much of the text is in so far), the way the window takes typed text (the
  // conversion is the dialog manager's own). Returns how many characters had no Windows-1252
  // form and became '?'.
  passText(text, step) {
    for (let at = 0; at < text.length;) {
      let end = Math.min(at + TEXT_PIECE, text.length);
      const last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xd800 && last <= 0xdbff) end++;  // a pair stays whole
      const area = this.bytes().subarray(this.input, this.input + this.inputSize);
      const {written} = this.utf8.encodeInto(text.slice(at, end), area);
      at = end;
      step(this.exports.fv_from_utf8(written), at);
    }
    return this.exports.fv_take_unmapped();
  }

  readRows(at, size) {
    const memory = this.bytes();
    const rows = [];
    const end = at + size;
    while (at < end) {
      const row = {};
      for (const name of this.rowFields) {
        const length = memory[at++];
        row[name] = this.text.decode(memory.subarray(at, at + length));
        at += length;
      }
      rows.push(row);
    }
    return rows;
  }

  /// Decodes one VIN, taken as vindecode takes one given as an argument: blanks and tabs
  /// dropped at both ends, a to z made upper case, at most 24 characters kept. A string is taken as Windows-1252, a Uint8Array as its bytes. Returns the record
  /// with vindecode's JSON names, or null where nothing is left of the text.
  decode(text) {
    this.exports.fv_entry_begin();
    const add = (size) => this.exports.fv_entry_add(size);
    if (typeof text === 'string') this.passText(text, add);
    else this.pass(text, add);
    const size = this.exports.fv_entry_decode();
    return size === 0 ? null : this.readRows(this.exports.fv_row(), size)[0];
  }

  /// Starts a list: its records in `format` ('csv' or 'json', as vindecode's --format) go to
  /// `onOutput(Uint8Array)` as they are written (a view of the module's memory, valid during
  /// the call only); the first `tableLimit` rows are kept for
  /// takeRows. CSV's header row goes out at once.
  beginList(format, onOutput, tableLimit = 0) {
    if (!(format in LIST_FORMATS)) throw new RangeError(`unknown format: ${format}`);
    this.output = onOutput;
    this.exports.fv_list_begin(LIST_FORMATS[format], tableLimit);
    this.exports.fv_list_flush();
  }

  /// Feeds the next bytes of the list; a line may go on in the next call.
  feedList(bytes) {
    this.pass(bytes, (size) => this.exports.fv_list_feed(size));
  }

  /// Feeds the next text of the list, taken as the window takes typed text, calling
  /// `onProgress(done)` after each piece; returns how many characters had no Windows-1252 form
  /// and became '?'.
  feedListText(text, onProgress = () => {}) {
    return this.passText(text, (size, done) => {
      this.exports.fv_list_feed(size);
      onProgress(done);
    });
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
