// Makes the web build's two products from the decoder's WebAssembly and the scripts beside this
// file: the one-file page, with everything inside it, and the npm package's folder.
//   node assemble.mjs DECODER_WASM PROGRAM_WASM ICON VERSION OUT
import {execFile, execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, copyFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import {promisify} from 'node:util';

const [wasmPath, programPath, iconPath, version, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node assemble.mjs DECODER_WASM PROGRAM_WASM ICON VERSION OUT');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const source = (name) => readFileSync(join(here, name), 'utf8');
const backend = (name) => readFileSync(join(here, '../platform/web', name), 'utf8');
// The WebAssembly and the scripts go into the page gzipped, which the page undoes with the
// browser's own DecompressionStream: half the size or less. Debian's zopfli (ZOPFLI names it)
// writes the smallest gzip, a sixteenth smaller than zlib's best; it reads a file.
const scratch = mkdtempSync(join(tmpdir(), 'fendral-page-'));
let pieces = 0;
async function gzipped(bytes) {
  const path = join(scratch, `piece-${pieces++}`);
  writeFileSync(path, bytes);
  const {stdout} = await promisify(execFile)(process.env.ZOPFLI || 'zopfli', ['-c', path],
      {encoding: 'buffer', maxBuffer: 1 << 26});
  return stdout.toString('base64');
}
// The page's scripts and style go in as Debian's esbuild minifies them (ESBUILD names it): a
// third less, gzipped. Names at the top level stay, the scripts sharing them as the page's
// globals.
const minified = (text, loader = 'js') => execFileSync(process.env.ESBUILD || 'esbuild',
    ['--minify', `--loader=${loader}`, '--log-level=warning'], {input: text, encoding: 'utf8', maxBuffer: 1 << 26});

function fill(template, values) {
  return template.replace(/@([A-Z]+)@/g, (whole, key) => {
    if (!(key in values)) throw new Error(`no value for ${whole}`);
    return values[key];
  });
}

// The page.
const binding = source('vin_wasm.js');
const [DECODER, PROGRAM, WORKER, SCRIPT] = await Promise.all([
  readFileSync(wasmPath),
  readFileSync(programPath),
  minified(binding + source('page/list_worker.js')),
  minified(backend('web_backend.js') + source('page/list_view.js') + source('page/page.js')),
].map(gzipped)).finally(() => rmSync(scratch, {recursive: true}));
const page = fill(source('page/page.html'), {
  ICON: `data:image/x-icon;base64,${readFileSync(iconPath).toString('base64')}`,
  STYLE: minified(source('page/page.css') + backend('web_backend.css'), 'css'),
  DECODER, PROGRAM, WORKER, SCRIPT,
});
mkdirSync(out, {recursive: true});
writeFileSync(join(out, 'fendral-vin-decoder.html'), page);

// The npm package: the program's version as semantic versioning (2.01 is 2.1.0).
const [major, minor = '0'] = version.split('.');
const packageVersion = `${Number(major)}.${Number(minor)}.0`;
const moduleDir = join(out, 'module');
mkdirSync(moduleDir, {recursive: true});
writeFileSync(join(moduleDir, 'fendral-vin-decoder.mjs'),
    binding.replace(/^'use strict';\n/m, '') + source('module/loader.mjs'));
copyFileSync(wasmPath, join(moduleDir, 'fendral-vin-decoder.wasm'));
// The declarations write the record's property names out, as types must: they are to be the
// names that the decoder's WebAssembly gives its records, in its order.
const declarations = source('module/fendral-vin-decoder.d.ts');
const record = declarations.match(/^export interface DecodedVin \{\n([^]*?)^\}/m)[1];
const declared = [...record.matchAll(/^ {2}(\w+): string;$/gm)].map((match) => match[1]);
const VinWasm = new Function(`${binding}\nreturn VinWasm;`)();
const {rowFields} = await VinWasm.instantiate(readFileSync(wasmPath));
if (declared.join() !== rowFields.join()) {
  throw new Error(`fendral-vin-decoder.d.ts declares ${declared}; ` +
      `the decoder's records have ${rowFields}`);
}
writeFileSync(join(moduleDir, 'fendral-vin-decoder.d.ts'), declarations);
copyFileSync(join(here, 'module/README.md'), join(moduleDir, 'README.md'));
writeFileSync(join(moduleDir, 'package.json'), JSON.stringify({
  name: 'fendral-vin-decoder',
  version: packageVersion,
  description: 'Decodes 13-character VINs of 1966-1974 Plymouth, Dodge, Chrysler and Imperial cars (WebAssembly)',
  type: 'module',
  main: './fendral-vin-decoder.mjs',
  types: './fendral-vin-decoder.d.ts',
  exports: {
    '.': {types: './fendral-vin-decoder.d.ts', default: './fendral-vin-decoder.mjs'},
    './fendral-vin-decoder.wasm': './fendral-vin-decoder.wasm',
  },
  files: ['fendral-vin-decoder.mjs', 'fendral-vin-decoder.wasm', 'fendral-vin-decoder.d.ts'],
  engines: {node: '>=18'},
  keywords: ['vin', 'decoder', 'webassembly'],
  license: 'UNLICENSED',
}, null, 2) + '\n');
