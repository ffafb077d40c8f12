// The decoder's WebAssembly (web/wasm_exports.cpp) as JavaScript calls: one VIN at a time, a
// batch of them, or a whole list streamed through vindecode's reader and record writer; each
// answered with the decode and, where asked, the suggestion, the check and the explanation. A
// plain script, shared as it is by the page's list worker and the npm module (web/assemble.mjs
// puts it into each).
/* exported VinWasm */
'use strict';

// The most UTF-8 bytes that one UTF-16 unit becomes.
const UTF8_PER_UNIT = 3;

class VinWasm {
  /// Instantiates the module from its bytes or a compiled WebAssembly.Module (`now`: at once).
  static instantiate(source, now = false) {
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
    return now ? self.setUp(new WebAssembly.Instance(source, imports)) :
      WebAssembly.instantiate(source, imports).then((result) => self.setUp(result.instance || result));
  }

  setUp(instance) {
    const self = this;
    self.exports = instance.exports;
    self.exports._initialize();
    self.input = self.exports.fv_input();
    self.inputSize = self.exports.fv_input_size();
    self.output = null;
    self.utf8 = new TextEncoder();
    self.text = new TextDecoder();
    self.utf16 = new TextDecoder('utf-16le', {ignoreBOM: true});
    // The numbers of the exchange, from the module's own table: {part (what an answer holds,
    // for `parts`), listFlag, format (vindecode's --format names; 'none' writes no records),
    // problemKind, text, answer, batch, batchKind, startKind, limit}.
    const protocolAt = self.exports.fv_protocol();
    self.protocol = JSON.parse(self.text.decode(self.bytes().subarray(protocolAt, self.bytes().indexOf(0, protocolAt))));
    self.problemKinds = [];
    for (const [kind, value] of Object.entries(self.protocol.problemKind)) self.problemKinds[value] = kind;
    // Text goes into the input area as UTF-8 in pieces of at most this many UTF-16 units, so
    // that a piece always fits.
    self.textPiece = Math.floor(self.inputSize / UTF8_PER_UNIT);
    self.ruleTexts = [];
    // The names of a row's texts, in their order: vindecode's record columns and JSON keys.
    self.rowFields = [];
    for (let column = 0; column < self.exports.fv_column_count(); column++) {
      const at = self.exports.fv_column_name(column);
      const size = self.exports.fv_column_name_size(column);
      self.rowFields.push(self.text.decode(self.bytes().subarray(at, at + size)));
    }
    // The seven decoded lines are the row's texts after the VIN, in the same order.
    self.lineNames = self.rowFields.slice(1);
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
      let end = Math.min(at + this.textPiece, text.length);
      const last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xd800 && last <= 0xdbff) end++;  // a pair stays whole
      const area = this.bytes().subarray(this.input, this.input + this.inputSize);
      const {written} = this.utf8.encodeInto(text.slice(at, end), area);
      at = end;
      step(this.exports.fv_from_utf8(written), at);
    }
    return this.exports.fv_take_unmapped();
  }

  // The answers in the `size` 16-bit units at `at`, each holding `parts` (protocol.part); null
  // for an entry of a batch of which nothing is left.
  readAnswers(at, size, parts) {
    const {part, text: textHead, answer: {noEntry, numberUnitBits}} = this.protocol;
    const text = this.utf16.decode(this.bytes().subarray(at, at + 2 * size));
    let i = 0;
    const unit = () => text.charCodeAt(i++);
    const number = () => unit() + 2 ** numberUnitBits * unit();  // low first
    const plain = (length) => {
      i += length;
      return text.substr(i - length, length);
    };
    // A text's first unit: its length, or the number of a rule text already sent (known) or
    // sent now, after it (new).
    const string = () => {
      const head = unit();
      if (head & textHead.known) return this.ruleTexts[head & textHead.number];
      if (head & textHead.new) return (this.ruleTexts[head & textHead.number] = plain(unit()));
      return plain(head);
    };
    const answers = [];
    while (i < text.length) {
      if (text.charCodeAt(i) === noEntry) {
        i++;
        answers.push(null);
        continue;
      }
      const answer = {};
      if (parts & part.number) answer.number = number();
      if (parts & part.duplicateOf) answer.duplicateOf = number();
      if (parts & part.row) {
        for (const name of this.rowFields) answer[name] = string();
      }
      if (parts & part.decodeSuggestion) answer.given = string();
      if (parts & part.suggestion) {
        answer.suggestion = string() || null;
        answer.suggestionChanges = string() || null;
      }
      if (parts & part.check) {
        const problems = [];
        for (let count = unit(); count > 0; count--) {
          const kind = this.problemKinds[unit()];
          const position = unit();
          const line = unit();
          const problem = {kind};
          if (position > 0) problem.position = position;
          if (line > 0) problem.line = this.lineNames[line - 1];
          problem.text = string();
          problems.push(problem);
        }
        answer.check = {ok: problems.length === 0, problems};
      }
      if (parts & part.explanation) {
        answer.explanation = this.lineNames.map((line) => ({line, positions: string(), reading: string()}));
      }
      answers.push(answer);
    }
    return answers;
  }

  /// Answers one VIN with `parts` (protocol.part), taken as vindecode takes one given as an
  /// argument: blanks and tabs dropped at both ends, a to z made upper case, at most 24
  /// characters kept. A string is taken as Windows-1252, a Uint8Array as its bytes. Returns
  /// null where nothing is left of the text.
  answer(text, parts) {
    this.exports.fv_entry_begin();
    const add = (size) => this.exports.fv_entry_add(size);
    if (typeof text === 'string') this.passText(text, add);
    else this.pass(text, add);
    this.exports.fv_take_unmapped();
    if (!this.exports.fv_entry_answer(parts)) return null;
    return this.readAnswers(this.exports.fv_answer(), this.exports.fv_answer_size(), parts)[0];
  }

  /// Decodes one VIN (see answer): the record with vindecode's JSON names, or null.
  decode(text) {
    return this.answer(text, this.protocol.part.row);
  }

  /// Answers each of `items` (strings or Uint8Arrays, each taken as answer takes one) with
  /// `parts`, a piece of the input area at a time; null in place of an item of which nothing is
  /// left.
  answerMany(items, parts) {
    const {batch, batchKind} = this.protocol;
    const answers = [];
    const area = () => this.bytes().subarray(this.input, this.input + this.inputSize);
    let memory = area();
    let words = new DataView(memory.buffer, memory.byteOffset);
    let used = 0;
    let count = 0;
    const flush = () => {
      if (count === 0) return;
      this.exports.fv_batch(count, parts);
      for (const answer of this.readAnswers(this.exports.fv_answer(), this.exports.fv_answer_size(), parts)) {
        answers.push(answer);
      }
      this.exports.fv_take_unmapped();
      memory = area();  // the memory may have grown
      words = new DataView(memory.buffer, memory.byteOffset);
      used = 0;
      count = 0;
    };
    for (const item of items) {
      const isText = typeof item === 'string';
      const most = batch.head + (isText ? UTF8_PER_UNIT * item.length : item.length);
      if (most > this.inputSize) {
        flush();
        answers.push(this.answer(item, parts));
        memory = area();
        words = new DataView(memory.buffer, memory.byteOffset);
        continue;
      }
      if (used + most > this.inputSize) flush();
      const body = memory.subarray(used + batch.head);
      let size;
      if (isText) {
        size = this.utf8.encodeInto(item, body).written;
      } else {
        body.set(item);
        size = item.length;
      }
      words.setUint32(used + batch.size, size, true);
      memory[used + batch.kind] = isText ? batchKind.text : batchKind.bytes;
      used += batch.head + size;
      count++;
    }
    flush();
    return answers;
  }

  /// Starts a list: its records in `format` ('csv', 'json' or 'text', as vindecode's
  /// --format; 'none' for none) go to `onOutput(Uint8Array)` as they are written (a view of the
  /// module's memory, valid during the call only). Of `table`: the first `limit` answers of
  /// `parts` (protocol.part; the row always) are kept for takeRows, or, `onlyNeedingALook`, the
  /// first `limit` whose check is not ok. Where `parts` has decodeSuggestion, an entry with a
  /// suggestion is decoded, and its record written, as the suggestion: the record has no
  /// suggestion column, and after the check, the entry as read (vinAsRead) and, where `parts`
  /// has the check, the check of it (checkAsRead). Of `input`: `utf8`, the
  /// bytes fed are read as vindecode reads its standard input (UTF-8, a byte-order mark at the
  /// start dropped) rather than as Windows-1252; `column` (from 1), each CSV row's cell there is
  /// the VIN, the first row the header, as with vindecode's --column. The records are
  /// vindecode's for the same input with --check and --suggest where `parts` has them, and of
  /// `records`: with --duplicates where `duplicates` (each row then has `duplicateOf`, the
  /// number of the earlier line, 0 for none), with --explain where `explain`. CSV's header row
  /// goes out at once where there is no column.
  beginList(format, onOutput, table = {}, input = {}, records = {}) {
    const {part, listFlag, format: formats, limit: most} = this.protocol;
    if (!(format in formats)) throw new RangeError(`unknown format: ${format}`);
    const {limit = 0, parts = part.row, onlyNeedingALook = false} = table;
    const {utf8 = false, column = 0} = input;
    const {duplicates = false, explain = false} = records;
    // Rows of an earlier list still unread may hold rule texts sent for the first time.
    if (this.listParts !== undefined) this.takeRows();
    this.output = onOutput;
    this.listParts = parts | part.row | (duplicates ? part.duplicateOf : 0);
    this.exports.fv_list_begin(formats[format], parts, Math.min(limit, most.tableRows),
        (onlyNeedingALook ? listFlag.onlyNeedingALook : 0) | (utf8 ? listFlag.utf8 : 0) |
        (duplicates ? listFlag.duplicates : 0) | (explain ? listFlag.explain : 0), column);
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

  /// How many of them the check found not ok (where the list's parts ask for the check).
  listNeedingALook() {
    return this.exports.fv_list_needing_a_look();
  }

  /// Of a UTF-8 list: how many entries hold a '?' for a character with no Windows-1252 form or
  /// for bytes that are not UTF-8.
  listEntriesReplaced() {
    return this.exports.fv_list_entries_replaced();
  }

  /// vindecode's messages about the list's input so far (each as it writes it after
  /// "vindecode: "): `count` in all, the first few of them in `first`.
  listMessages() {
    const at = this.exports.fv_list_messages();
    const text = this.text.decode(this.bytes().subarray(at, at + this.exports.fv_list_messages_size()));
    return {count: this.exports.fv_list_message_count(), first: text.split('\n').slice(0, -1)};
  }

  /// Of a UTF-8 list: whether its start is UTF-16's byte-order mark (nothing is read then).
  listIsUtf16() {
    return this.exports.fv_list_start_kind() === this.protocol.startKind.utf16;
  }

  /// Of a list with a column: whether the header row has fewer cells (nothing is decoded then).
  listColumnMissing() {
    return this.exports.fv_list_column_missing() === 1;
  }

  /// The cells of the first CSV row in `bytes` (UTF-8, a byte-order mark before it dropped).
  csvHeader(bytes) {
    const piece = bytes.subarray(0, this.inputSize);
    this.bytes().set(piece, this.input);
    this.exports.fv_csv_header(piece.length);
    const text = this.utf16.decode(this.bytes().subarray(this.exports.fv_answer(),
        this.exports.fv_answer() + 2 * this.exports.fv_answer_size()));
    const cells = [];
    for (let i = 1; i < text.length; i += 1 + text.charCodeAt(i)) {
      cells.push(text.substr(i + 1, text.charCodeAt(i)));
    }
    return cells;
  }

  /// The table rows kept since the last call, as answers.
  takeRows() {
    const size = this.exports.fv_list_table_size();
    if (size === 0) return [];
    const rows = this.readAnswers(this.exports.fv_list_table(), size, this.listParts);
    this.exports.fv_list_take_table();
    return rows;
  }
}
