// The npm module's calls, after the shared ones of vin_wasm.js: each form of the package (Node's
// ES module, its CommonJS, the browser's ES module) puts its way to the .wasm before these and
// its exports after them (web/assemble.mjs).

// The compiled WebAssembly, and the instance that the calls which finish before they return
// share; each stream has its own, as several may be read at once.
let compiled = null;
let decoder = null;
let loading = null;

// Under Node: loads the package's own .wasm as the module loads, so that the calls work at once.
function loadNow(bytes) {
  compiled = new WebAssembly.Module(bytes);
  decoder = VinWasm.instantiate(compiled, true);
}

async function compileWasm(wasm) {
  if (wasm instanceof WebAssembly.Module) return wasm;
  if (typeof wasm === 'string' || wasm instanceof URL) wasm = fetch(wasm);
  wasm = await wasm;
  if (typeof Response === 'function' && wasm instanceof Response) {
    if (!wasm.ok) throw new Error(`fendral-vin-decoder: cannot load ${wasm.url}: ${wasm.status}`);
    wasm = await wasm.arrayBuffer();
  }
  return WebAssembly.compile(wasm);
}

/// Loads the decoder's WebAssembly, where it is not loaded yet, and resolves to the calls; see
/// the declarations.
function load(wasm) {
  if (!loading) {
    loading = decoder ? Promise.resolve() : compileWasm(wasm ?? defaultWasm()).then(async (module) => {
      decoder = await VinWasm.instantiate(module);
      compiled = module;
    });
    loading = loading.then(() => CALLS, (error) => {
      loading = null;  // a later call may try again
      throw error;
    });
  }
  return loading;
}

function loaded() {
  if (!decoder) throw new Error('fendral-vin-decoder: not loaded yet; await load() first');
  return decoder;
}

// What the decoder reads of `text`, which must be a string or a Uint8Array.
function entryText(name, text, most = mostRead(0)) {
  if (typeof text !== 'string' && !(text instanceof Uint8Array)) {
    throw new TypeError(`${name} takes a string or a Uint8Array`);
  }
  return entryPart(text, most);
}

// The most characters of a text that an answer of `parts` reads: the suggestion reads past
// the entry's characters, as far as the pasted text's bound.
function mostRead(parts) {
  const {exports, protocol} = loaded();
  return parts & protocol.part.suggestion ? exports.fv_pasted_max_length() : exports.fv_entry_max_length();
}

// The first character that is not a blank or a tab, searched for from lastIndex.
const NOT_BLANK = /[^ \t]/g;

// What the decoder reads of an entry's text: after the blanks and tabs it drops at the start,
// the most characters it keeps and, where something other than a blank follows them, one
// such character (which keeps blanks at their end in the entry). Nothing further can change
// the entry, so the rest is neither converted nor copied, however long it is.
function entryPart(text, most) {
  if (text.length <= most) return text;
  const isText = typeof text === 'string';
  const unit = isText ? (i) => text.charCodeAt(i) : (i) => text[i];
  const isPairStart = (i) => isText && (unit(i) & 0xfc00) === 0xd800 && (unit(i + 1) & 0xfc00) === 0xdc00;
  const notBlankFrom = (from) => {
    if (!isText) {
      while (from < text.length && (text[from] === 0x20 || text[from] === 0x09)) from++;
      return from;
    }
    NOT_BLANK.lastIndex = from;
    return NOT_BLANK.test(text) ? NOT_BLANK.lastIndex - 1 : text.length;
  };
  const start = notBlankFrom(0);
  let end = start;
  for (let kept = 0; kept < most && end < text.length; kept++) end += isPairStart(end) ? 2 : 1;
  const after = notBlankFrom(end);
  if (start === 0 && after + 1 >= text.length) return text;  // nothing to cut
  if (isText) return text.slice(start, end) + text.slice(after, after + 1);
  const part = new Uint8Array(end - start + (after < text.length ? 1 : 0));
  part.set(text.subarray(start, end));
  if (after < text.length) part[end - start] = text[after];
  return part;
}

/// Decodes one VIN as vindecode decodes a VIN given as an argument; see the declarations.
function decodeVin(text) {
  return loaded().decode(entryText('decodeVin', text));
}

/// The VIN to try in place of `text`, or null; see the declarations.
function suggestVin(text) {
  const {suggestion} = loaded().protocol.part;
  const answer = loaded().answer(entryText('suggestVin', text, mostRead(suggestion)), suggestion);
  return answer && answer.suggestion;
}

/// Whether `text` is a VIN of these cars whose every line is known, and if not, why not.
function checkVin(text) {
  const answer = loaded().answer(entryText('checkVin', text), loaded().protocol.part.check);
  return answer && answer.check;
}

/// Where each decoded line of `text` comes from, in words.
function explainVin(text) {
  const answer = loaded().answer(entryText('explainVin', text), loaded().protocol.part.explanation);
  return answer && answer.explanation;
}

function answerParts(options, name) {
  if (options === null || typeof options !== 'object') throw new TypeError(`${name}: options must be an object`);
  const {part} = loaded().protocol;
  return part.row | (options.suggest ? part.suggestion : 0) | (options.check ? part.check : 0);
}

function isStream(input) {
  return input != null && typeof input === 'object' &&
      (typeof input[Symbol.asyncIterator] === 'function' || typeof input.getReader === 'function');
}

// The chunks of an async iterable, or of a ReadableStream where it is not one.
async function* chunksOf(input) {
  if (typeof input[Symbol.asyncIterator] === 'function') {
    yield* input;
    return;
  }
  const reader = input.getReader();
  try {
    for (;;) {
      const {done, value} = await reader.read();
      if (done) return;
      yield value;
    }
  } finally {
    reader.releaseLock();
  }
}

const LINE_END = new Uint8Array([0x0a]);
const LINE_BREAK = /[\r\n]/;
// What vindecode's reader drops at the start of a line: blanks, tabs and byte-order marks.
const LINE_START = /^[ \t\uFEFF]+/;

async function* decodeStream(input, parts, eachChunkALine) {
  const list = await VinWasm.instantiate(compiled);
  // Read as vindecode reads its standard input: UTF-8, into Windows-1252 as the window takes
  // typed text, so a string chunk goes in as its UTF-8.
  list.beginList('none', null, {limit: Infinity, parts}, {utf8: true});
  const utf8 = new TextEncoder();
  // A pair of surrogates split between two chunks is put back together.
  let highSurrogate = '';
  const feed = (bytes) => {
    list.feedList(bytes);
    if (list.listIsUtf16()) {
      throw new Error('decodeMany: the stream is UTF-16 text, which is not read; give its text ' +
          '(such as through a TextDecoderStream) or UTF-8 bytes');
    }
  };
  for await (let chunk of chunksOf(input)) {
    // A whole line as text: only what the reader takes of it, after what it drops at its start.
    if (eachChunkALine && typeof chunk === 'string' && !LINE_BREAK.test(chunk)) {
      chunk = entryPart(chunk.replace(LINE_START, ''), mostRead(parts));
    }
    if (typeof chunk === 'string') {
      let text = highSurrogate + chunk;
      highSurrogate = '';
      const last = text.charCodeAt(text.length - 1);
      if (last >= 0xd800 && last <= 0xdbff) {
        highSurrogate = text.slice(-1);
        text = text.slice(0, -1);
      }
      feed(utf8.encode(text));
    } else if (chunk instanceof Uint8Array) {
      feed(chunk);
    } else {
      throw new TypeError('decodeMany: a stream\'s chunks must be strings or Uint8Arrays');
    }
    if (eachChunkALine) {
      if (highSurrogate) feed(utf8.encode(highSurrogate));
      highSurrogate = '';
      feed(LINE_END);
    }
    yield* list.takeRows();
  }
  if (highSurrogate) feed(utf8.encode(highSurrogate));
  list.finishList();
  yield* list.takeRows();
}

/// Decodes many VINs: an array (or other iterable) of texts, each as decodeVin takes one, or a
/// stream of lines; see the declarations.
function decodeMany(input, options = {}) {
  const parts = answerParts(options, 'decodeMany');
  loaded();
  if (isStream(input)) return decodeStream(input, parts, Boolean(options.lines));
  if (typeof input === 'string') {
    throw new TypeError('decodeMany takes an array of texts, not one text: decodeMany([text]), or ' +
        'decodeVin(text)');
  }
  if (input == null || typeof input[Symbol.iterator] !== 'function') {
    throw new TypeError('decodeMany takes an array of texts, an async iterable or a ReadableStream');
  }
  // Bytes are refused here: a stream reads them as UTF-8, as vindecode reads a file, where
  // decodeVin takes each byte as a character; a batch of them would read like neither.
  const items = Array.from(input, (text) => {
    if (text instanceof Uint8Array) {
      throw new TypeError('decodeMany: a batch takes strings, not bytes: give UTF-8 bytes as a ' +
          'stream (their lines are read as vindecode reads a file), or each as text, such as ' +
          'new TextDecoder().decode(bytes)');
    }
    return entryText('decodeMany', text, mostRead(parts));
  });
  return loaded().answerMany(items, parts);
}
