// The npm module's own part, after the shared calls of vin_wasm.js: load the .wasm that lies
// beside this file (from disk under Node, where fetch cannot read a file: URL; by fetch in a
// browser or a bundler), then export the one call.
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

const decoder = await VinWasm.instantiate(await loadWasm());

/// Decodes one VIN as vindecode decodes a VIN given as an argument; see the declarations.
export function decodeVin(text) {
  if (typeof text !== 'string' && !(text instanceof Uint8Array)) {
    throw new TypeError('decodeVin takes a string or a Uint8Array');
  }
  return decoder.decode(text);
}
