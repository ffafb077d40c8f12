// The npm module's own part, after the shared calls of vin_wasm.js: load the .wasm that lies
// beside this file (from disk under Node, where fetch cannot read a file: URL; by fetch in a
// browser or a bundler), then export the calls.
const wasmUrl = new URL('./fendral-vin-decoder.wasm', import.meta.url);

async function loadWasm() {
  if (wasmUrl.protocol === 'file:' && typeof process === 'object' && process.versions?.node) {
    const {readFile} = await import('node:fs/promises');
    return readFile(wasmUrl);
  }
  const response = await fetch(wasmUrl);
  if (!response.ok) throw new Error(`fendral-vin-decoder: cannot load ${wasmUrl}: ${response.status}`);
  return response.arrayBuffer();
}

const compiled = await WebAssembly.compile(await loadWasm());
// The calls that finish before they return share one instance; each stream has its own, as
// several may be read at once.
const decoder = await VinWasm.instantiate(compiled);

function entryText(name, text) {
  if (typeof text !== 'string' && !(text instanceof Uint8Array)) {
    throw new TypeError(`${name} takes a string or a Uint8Array`);
  }
  return text;
}

/// Decodes one VIN as vindecode decodes a VIN given as an argument; see the declarations.
export function decodeVin(text) {
  return decoder.decode(entryText('decodeVin', text));
}

/// The VIN to try in place of `text`, or null; see the declarations.
export function suggestVin(text) {
  const answer = decoder.answer(entryText('suggestVin', text), VIN_PARTS.suggestion);
  return answer && answer.suggestion;
}

/// Whether `text` is a VIN of these cars whose every line is known, and if not, why not.
export function checkVin(text) {
  const answer = decoder.answer(entryText('checkVin', text), VIN_PARTS.check);
  return answer && answer.check;
}

/// Where each decoded line of `text` comes from, in words.
export function explainVin(text) {
  const answer = decoder.answer(entryText('explainVin', text), VIN_PARTS.explanation);
  return answer && answer.explanation;
}

function answerParts(options, name) {
  if (options === null || typeof options !== 'object') throw new TypeError(`${name}: options must be an object`);
  return VIN_PARTS.row | (options.suggest ? VIN_PARTS.suggestion : 0) |
      (options.check ? VIN_PARTS.check : 0);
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

async function* decodeStream(input, parts) {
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
  for await (const chunk of chunksOf(input)) {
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
    yield* list.takeRows();
  }
  if (highSurrogate) feed(utf8.encode(highSurrogate));
  list.finishList();
  yield* list.takeRows();
}

/// Decodes many VINs: an array (or other iterable) of texts, each as decodeVin takes one, or a
/// stream of lines; see the declarations.
export function decodeMany(input, options = {}) {
  const parts = answerParts(options, 'decodeMany');
  if (isStream(input)) return decodeStream(input, parts);
  if (input == null || typeof input[Symbol.iterator] !== 'function' || typeof input === 'string') {
    throw new TypeError('decodeMany takes an array of texts, an async iterable or a ReadableStream');
  }
  const items = Array.from(input, (text) => entryText('decodeMany', text));
  return decoder.answerMany(items, parts);
}
