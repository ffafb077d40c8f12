// Makes the web build's products from the decoder's WebAssembly and the scripts beside this
// file: the one-file page, with everything inside it, the same page as a site that installs as
// an app (site/), and the npm package's folder.
//   node assemble.mjs DECODER_WASM PROGRAM_WASM ICON VERSION OUT
import {execFile, execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, copyFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import {promisify} from 'node:util';

import {desktopColour, siteHead, writeSite} from './site/site.mjs';

const [wasmPath, programPath, iconPath, version, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node assemble.mjs DECODER_WASM PROGRAM_WASM ICON VERSION OUT');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const DESCRIPTION = 'Decodes 13-character VINs of 1966-1974 Plymouth, Dodge, Chrysler and Imperial cars';
const source = (name) => readFileSync(join(here, name), 'utf8');
const backend = (name) => readFileSync(join(here, '../platform/dom', name), 'utf8');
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
  minified(backend('dom_backend.js') + source('page/list_view.js') + source('page/page.js')),
].map(gzipped)).finally(() => rmSync(scratch, {recursive: true}));
const pageValues = {
  ICON: `data:image/x-icon;base64,${readFileSync(iconPath).toString('base64')}`,
  THEME: desktopColour(source('page/page.css')),
  STYLE: minified(source('page/page.css') + backend('dom_backend.css'), 'css'),
  DECODER, PROGRAM, WORKER, SCRIPT,
};
const pageTemplate = source('page/page.html');
const page = fill(pageTemplate, {...pageValues, SITE: ''});
mkdirSync(out, {recursive: true});
writeFileSync(join(out, 'fendral-vin-decoder.html'), page);
// The same page as a site that installs as an app, where it is served.
writeSite(join(out, 'site'), fill(pageTemplate, {...pageValues, SITE: siteHead()}),
    readFileSync(iconPath), DESCRIPTION);

// The npm package: the program's version as semantic versioning (2.01 is 2.1.0).
const [major, minor = '0'] = version.split('.');
const packageVersion = `${Number(major)}.${Number(minor)}.0`;
const moduleDir = join(out, 'module');
rmSync(moduleDir, {recursive: true, force: true});  // nothing left of an earlier build
mkdirSync(moduleDir, {recursive: true});
// Three forms of one module, the shared calls with the way each gets its .wasm: Node's ES module
// and its CommonJS read the file beside them as they load, so that their calls work at once;
// the browser's fetches it when load() is called, from a URL that bundlers see and emit the
// .wasm for (or from one given to load()), and names nothing of Node's.
const WASM = 'fendral-vin-decoder.wasm';
const CALLS = ['load', 'decodeVin', 'suggestVin', 'checkVin', 'explainVin', 'decodeMany'];
const calls = binding.replace(/^'use strict';\n/m, '') + source('module/calls.js') +
    `const CALLS = {${CALLS.join(', ')}};\n`;
const nodeLoad = 'loadNow(defaultWasm());\n';
const esmExports = `export {${CALLS.join(', ')}};\n`;
const forms = {
  'fendral-vin-decoder.mjs': `import {readFileSync} from 'node:fs';\n${calls}` +
      `function defaultWasm() {\n  return readFileSync(new URL('./${WASM}', import.meta.url));\n}\n` +
      nodeLoad + esmExports,
  'fendral-vin-decoder.cjs': `'use strict';\nconst {readFileSync} = require('node:fs');\n` +
      `const {join} = require('node:path');\n${calls}` +
      `function defaultWasm() {\n  return readFileSync(join(__dirname, '${WASM}'));\n}\n` +
      nodeLoad + 'module.exports = CALLS;\n',
  'fendral-vin-decoder.browser.mjs': calls +
      `function defaultWasm() {\n  return new URL('./${WASM}', import.meta.url);\n}\n` + esmExports,
};
for (const [name, text] of Object.entries(forms)) writeFileSync(join(moduleDir, name), text);
copyFileSync(wasmPath, join(moduleDir, WASM));
// The declarations write the record's property names out, as types must: they are to be the
// names that the decoder's WebAssembly gives its records, in its order; and they declare each
// of the calls, and no others.
const declarations = source('module/fendral-vin-decoder.d.ts');
const record = declarations.match(/^export interface DecodedVin \{\n([^]*?)^\}/m)[1];
const declared = [...record.matchAll(/^ {2}(\w+): string;$/gm)].map((match) => match[1]);
const VinWasm = new Function(`${binding}\nreturn VinWasm;`)();
const {rowFields, problemKinds} = await VinWasm.instantiate(readFileSync(wasmPath));
if (declared.join() !== rowFields.join()) {
  throw new Error(`fendral-vin-decoder.d.ts declares ${declared}; ` +
      `the decoder's records have ${rowFields}`);
}
// And a problem's kinds, which are the decoder's names for them.
const kindType = declarations.match(/^export interface VinProblem \{\n[^]*?^ {2}kind: ([^;]*);$/m)[1];
const declaredKinds = [...kindType.matchAll(/'(\w+)'/g)].map((match) => match[1]);
if (declaredKinds.sort().join() !== [...problemKinds].sort().join()) {
  throw new Error(`fendral-vin-decoder.d.ts declares the problem kinds ${declaredKinds}; ` +
      `the decoder's are ${problemKinds}`);
}
const declaredCalls = [...new Set([...declarations.matchAll(/^export function (\w+)/gm)].map((match) => match[1]))];
if (declaredCalls.sort().join() !== [...CALLS].sort().join()) {
  throw new Error(`fendral-vin-decoder.d.ts declares the calls ${declaredCalls}; the module has ${CALLS}`);
}
// The same declarations for each form: TypeScript takes a .d.mts as an ES module's and a .d.cts
// as CommonJS's, so that a CommonJS project's import of the package is a require() of CommonJS.
writeFileSync(join(moduleDir, 'fendral-vin-decoder.d.mts'), declarations);
writeFileSync(join(moduleDir, 'fendral-vin-decoder.d.cts'), declarations);
copyFileSync(join(here, 'module/README.md'), join(moduleDir, 'README.md'));
// Who makes it and where to find them, from the Debian package's records of the same program.
const debian = readFileSync(join(here, '../debian/control'), 'utf8');
const homepage = debian.match(/^Homepage: (\S+)$/m)[1];
const [, author, email] = debian.match(/^Maintainer: (.+?) <(.+)>$/m);
writeFileSync(join(moduleDir, 'package.json'), JSON.stringify({
  name: 'fendral-vin-decoder',
  version: packageVersion,
  description: `${DESCRIPTION} (WebAssembly)`,
  type: 'module',
  main: './fendral-vin-decoder.cjs',
  module: './fendral-vin-decoder.mjs',
  browser: './fendral-vin-decoder.browser.mjs',
  types: './fendral-vin-decoder.d.cts',
  exports: {
    '.': {
      browser: {
        types: './fendral-vin-decoder.d.mts',
        default: './fendral-vin-decoder.browser.mjs',
      },
      import: {types: './fendral-vin-decoder.d.mts', default: './fendral-vin-decoder.mjs'},
      require: {types: './fendral-vin-decoder.d.cts', default: './fendral-vin-decoder.cjs'},
      default: './fendral-vin-decoder.mjs',
    },
    './fendral-vin-decoder.wasm': './fendral-vin-decoder.wasm',
    './package.json': './package.json',
  },
  files: [...Object.keys(forms), WASM, 'fendral-vin-decoder.d.mts', 'fendral-vin-decoder.d.cts'],
  engines: {node: '>=18'},
  sideEffects: false,
  homepage,
  bugs: {url: homepage, email},
  author: {name: author, email, url: homepage},
  keywords: ['vin', 'decoder', 'webassembly'],
  // All rights reserved (debian/copyright): npm's word for a licence that grants no use.
  license: 'UNLICENSED',
}, null, 2) + '\n');
