// The npm package as a user gets it: scripts/web-test packs it, installs the tarball into an
// empty folder and runs this file there, so the import below goes through the package's exports.
import assert from 'node:assert/strict';
import {createReadStream, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {createInterface} from 'node:readline';
import {Readable} from 'node:stream';
import test from 'node:test';

import * as esm from 'fendral-vin-decoder';
import {checkVin, decodeMany, decodeVin, explainVin, load, suggestVin} from 'fendral-vin-decoder';

// The full entry's record, worked out from the rule tables; the rows below state what differs.
const FULL = {
  vin: 'RM23N0A123456',
  modelYear: '1970',
  make: 'Belvedere',
  model: 'RoadRunner',
  bodyStyle: '2-door Hard Top',
  engine: '383 4bbl V8, RoadRunner, 335HP',
  assemblyPlant: 'Lynch Road, Detroit, MI',
  sequence: '023456',
};
const NOTHING_KNOWN = {
  modelYear: 'Unknown Year', make: 'Unknown make', model: '', bodyStyle: 'Unknown body style',
  engine: 'Unknown Engine', assemblyPlant: 'Unknown assembly plant', sequence: '',
};

// Columns: name, the text given to decodeVin, the fields that differ from FULL.
const CASES = [
  ['the full entry', 'RM23N0A123456', {}],
  ['nothing from position 14 on is decoded', 'RM23N0A1234567890', {vin: 'RM23N0A1234567890'}],
  ['a short sequence', 'RM23N0A12', {vin: 'RM23N0A12', sequence: '02'}],
  ['one place of sequence', 'RM23N0A1', {vin: 'RM23N0A1', sequence: '0'}],
  ['ends before the sequence', 'RM23N0A', {vin: 'RM23N0A', sequence: ''}],
  ['ends before the plant', 'RM23N0',
    {vin: 'RM23N0', assemblyPlant: 'Unknown assembly plant', sequence: ''}],
  ['a single character', 'R', {...NOTHING_KNOWN, vin: 'R', make: 'Belvedere'}],
  ['an unknown car line', 'QM23N0A123456',
    {vin: 'QM23N0A123456', make: 'Unknown make', model: '', engine: 'Unknown Engine'}],
  ['the letter O as the year', 'RM23NOA123456',
    {vin: 'RM23NOA123456', model: '', engine: 'Unknown Engine'}],
  ['position 6 holding 5', 'RM23N5A123456',
    {vin: 'RM23N5A123456', modelYear: 'Unknown Year', model: '', engine: 'Unknown Engine'}],
  ['position 8 outside 1 to 6', 'RM23N0A723456', {vin: 'RM23N0A723456', sequence: ''}],
  ['letters in the sequence', 'RM23N0A1ABCDE', {vin: 'RM23N0A1ABCDE', sequence: '0ABCDE'}],
  ['a blank inside stays', 'RM23N0A1 3456', {vin: 'RM23N0A1 3456', sequence: '0 3456'}],
  // Taken as vindecode takes an argument.
  ['lower case is made upper case', 'rm23n0a123456', {}],
  ['blanks and tabs at both ends are dropped', ' \t RM23N0A123456\t ', {}],
  ['at most 24 characters are kept', 'RM23N0A123456ABCDEFGHIJKLMNOPQ',
    {vin: 'RM23N0A123456ABCDEFGHIJK'}],
  ['a line break is an ordinary character', 'RM23N0A12345\n',
    {vin: 'RM23N0A12345\n', sequence: '02345\n'}],
  // Windows-1252, as the window takes typed text: é and € have a byte, the snowman has none.
  ['Latin-1 letters are kept, not upper-cased', 'RM23N0A12345é',
    {vin: 'RM23N0A12345é', sequence: '02345é'}],
  ['Windows-1252 beyond Latin-1', 'RM23N0A12345€', {vin: 'RM23N0A12345€', sequence: '02345€'}],
  ['an en dash', 'RM23N0A12345–', {vin: 'RM23N0A12345–', sequence: '02345–'}],
  ['outside Windows-1252 becomes ?', 'RM23N0A12345\u2603',
    {vin: 'RM23N0A12345?', sequence: '02345?'}],
  ['a pair of surrogates is one character', 'RM23N0A12345\u{1F697}',
    {vin: 'RM23N0A12345?', sequence: '02345?'}],
  ['bytes are taken as they are', new Uint8Array([0x72, 0x4d, 0x32, 0x33, 0x4e, 0x30, 0x41, 0x31,
    0x32, 0x33, 0x34, 0x35, 0x80]), {vin: 'RM23N0A12345€', sequence: '02345€'}],
  // 0x81 names no Windows-1252 character: the control U+0081, as vindecode writes it too.
  ['a byte of no character is its C1 control', new Uint8Array([0x52, 0x96, 0xE9, 0x81]),
    {...NOTHING_KNOWN, vin: 'R–é\u0081', make: 'Belvedere'}],
  ['a NUL byte is a character', 'RM23N0A1234\0', {vin: 'RM23N0A1234\0', sequence: '0234\0'}],
];

test('decodeVin gives the record of each entry, with the names of vindecode\'s JSON', () => {
  for (const [name, text, differences] of CASES) {
    const got = decodeVin(text);
    assert.deepEqual(got, {...FULL, ...differences}, name);
    assert.deepEqual(Object.keys(got), Object.keys(FULL), `${name}: the order of the names`);
  }
});

test('nothing to decode gives null, as vindecode writes no record', () => {
  for (const text of ['', ' \t ', new Uint8Array()]) assert.equal(decodeVin(text), null);
});

test('each decode starts afresh', () => {
  decodeVin('RM23N0A123456ABCDEFGHIJK');
  assert.deepEqual(decodeVin('QM23N0A723456'), {
    ...FULL, vin: 'QM23N0A723456', make: 'Unknown make', model: '', engine: 'Unknown Engine',
    sequence: '',
  });
});

test('a text longer than the decoder\'s input area', () => {
  assert.deepEqual(decodeVin(' '.repeat(3 << 20) + 'RM23N0A123456' + 'x'.repeat(3 << 20)),
      {...FULL, vin: 'RM23N0A123456XXXXXXXXXXX'});
});

// Only what the decoder reads is converted; what it does not read must still not change the
// entry. Columns: name, the text, the entry decoded (24 characters at most, blanks at both ends
// dropped).
const LONG = 100 * 1024 * 1024;
const CUT_CASES = [
  ['100 MB after the VIN', 'RM23N0A123456' + 'x'.repeat(LONG), 'RM23N0A123456XXXXXXXXXXX'],
  ['100 MB of blanks before it', ' \t'.repeat(LONG / 2) + 'RM23N0A123456', 'RM23N0A123456'],
  ['blanks at the end of the 24 stay where text follows far on',
    'RM23N0A123456' + ' '.repeat(20) + 'X', 'RM23N0A123456' + ' '.repeat(11)],
  ['and go where only blanks follow', 'RM23N0A123456' + ' '.repeat(LONG), 'RM23N0A123456'],
  ['a pair of surrogates is one of the 24', '\u{1F697}'.repeat(30), '?'.repeat(24)],
  ['a pair cut at the 24th character', 'RM23N0A12345ABCDEFGHIJK\u{1F697}xyz',
    'RM23N0A12345ABCDEFGHIJK?'],
  ['bytes too', new Uint8Array([0x20, 0x09, 0x52, ...new Array(23).fill(0x20), 0x41, 0x20]),
    'R' + ' '.repeat(23)],
  ['bytes with only blanks after', new Uint8Array([0x52, ...new Array(40).fill(0x20)]), 'R'],
];

test('only what the decoder reads of a text is taken, and the entry is the same', () => {
  for (const [name, text, vin] of CUT_CASES) {
    assert.equal(decodeVin(text).vin, vin, name);
    if (typeof text === 'string') assert.equal(decodeMany([text])[0].vin, vin, `${name}, in a batch`);
  }
});

test('anything but a string or bytes is refused plainly', () => {
  for (const value of [undefined, null, 42, {}, ['RM23N0A123456']]) {
    assert.throws(() => decodeVin(value), TypeError);
  }
});

// VINs as people write them, each with where such a text is found, and the suggestion worked
// out from the rule tables: the text as given decodes with fewer known lines.
const SUGGESTIONS = [
  // Sale listings and forum posts: the letter O for the year digit 0 (model and engine rules
  // compare position 6 literally).
  ['RM23UOA174597', 'RM23U0A174597'],  // RoadRunner, 440 4bbl V8, 375HP once read as 0
  ['WS23UOA224126', 'WS23U0A224126'],  // the engine alone was unknown
  ['XP29GOG178701', 'XP29G0G178701'],
  ['VL29GOE160820', 'VL29G0E160820'],  // model and engine were unknown
  ['rm23uoa174597', 'RM23U0A174597'],  // typed in lower case, taken as decodeVin takes it
  // Registry printouts and listings: dashes, blanks, a label before the VIN.
  ['RP23-H61-240525', 'RP23H61240525'],
  ['PP43-K3D-148853', 'PP43K3D148853'],  // body 43 and engine K stay unknown: still better
  ['XS29 L9B 111149', 'XS29L9B111149'],
  ['VIN: XS29L9B111149', 'XS29L9B111149'],
  ['VIN#XS29L9B111149', 'XS29L9B111149'],
  ['#XS29L9B111149', 'XS29L9B111149'],
  // The letter I for the digit 1 in the sequence, whose first place must be 1 to 6.
  ['RM23N0AI23456', 'RM23N0A123456'],
  // An O at position 2 is the series letter of "Super Stock": it stays; the one at 6 goes.
  ['RO23NOA123456', 'RO23N0A123456'],
  // Pasted whole, past the 24 characters the decode reads: RoadRunner hardtop, 440 3x2bbl V8
  // 390HP, 1970, Lynch Road; and the one VIN-shaped word of a newsletter's line.
  ['R-M-2-3-V-0-A-1-7-9-6-9-7', 'RM23V0A179697'],
  ['VIN:RM23V0A179697, 440-6', 'RM23V0A179697'],
  ['\u00a0RM23V0A179697', 'RM23V0A179697'],  // copied from a web page
  ['VIN #: RM23-V0A-179697', 'RM23V0A179697'],
  ['Serial: RM23V0A179697', 'RM23V0A179697'],
  ['\u201cRM23V0A179697\u201d', 'RM23V0A179697'],
  ['RM23\u2013V0A\u2013179697', 'RM23V0A179697'],
  ['Vin No. RM23V0A179697', 'RM23V0A179697'],
  ['1970 EV2 Superbird RM23UOA174597', 'RM23U0A174597'],
  ['Lot F221 - RM23U0A169451, 440 4-bbl', 'RM23U0A169451'],
];
// Texts that get no suggestion: decoded fully as given, a letter where no digit fits either
// (Q at position 1 stays an unknown car line), nothing left, a modern VIN with nothing to swap.
const NO_SUGGESTION = ['RM23N0A123456', 'QM23N0A123456', '', '  ', '2A4GM684X6R632476',
  'Lot 7: RM23V0A179697 or RM23U0A174597'];  // two VIN-shaped words as good

test('suggestVin offers the VIN as stamped for the VIN as written', () => {
  for (const [text, suggestion] of SUGGESTIONS) assert.equal(suggestVin(text), suggestion, text);
  for (const text of NO_SUGGESTION) assert.equal(suggestVin(text), null, JSON.stringify(text));
});

test('checkVin says what is wrong with a VIN', () => {
  assert.deepEqual(checkVin('RM23N0A123456'), {ok: true, problems: []});
  assert.equal(checkVin(''), null);
  // A 1986 light truck's VIN, from a registry's export: 17 characters, its check digit X holds.
  const modern = checkVin('2A4GM684X6R632476');
  assert.equal(modern.ok, false);
  assert.equal(modern.problems[0].kind, 'modernVin');
  assert.match(modern.problems[0].text, /17-character VIN of a 1981 or later car/);
  // K is no engine code: only the engine line is left unknown, by position 5.
  const engine = checkVin('RM23K0A123456');
  assert.deepEqual(engine.problems.map(({text, ...problem}) => problem),
      [{kind: 'unknownCode', position: 5, line: 'engine'}]);
  assert.match(engine.problems[0].text, /position 5/);
  // The letter O as the year leaves the model and the engine unknown, the year line not.
  const letterO = checkVin('RM23UOA174597');
  assert.equal(letterO.ok, false);
  assert.deepEqual([...new Set(letterO.problems.map((p) => p.line))].sort(), ['engine', 'model']);
  assert.ok(letterO.problems.every((p) => p.kind === 'unknownCode' && p.position >= 5 && p.position <= 6));
  // The year reads O as 1970, but the model rules compare position 6 literally: X P falls to
  // its "any other" row, Charger, where the digit 0 gives 500; engine G has no row for O.
  const charger = checkVin('XP29GOG178701');
  assert.deepEqual(charger.problems.map(({text, ...problem}) => problem),
      [{kind: 'unknownCode', position: 6, line: 'engine'},
        {kind: 'readFromLetter', position: 6, line: 'model'}]);
  assert.equal(charger.problems[1].text,
      'model Charger is read from the letter O at position 6; with the digit 0 it is 500');
  // A fender tag's line: a body code, then groups of digits after blanks.
  assert.deepEqual(checkVin('PP23 41 5 53 818 193128').problems.map((p) => p.kind),
      ['fenderTag', 'length']);
  // Nine characters: the length, and a sequence of two characters, which is no sequence.
  const short = checkVin('RM23N0A12');
  assert.ok(short.problems.some((p) => p.kind === 'length'));
  assert.ok(!short.problems.some((p) => p.kind === 'unknownCode' && p.line !== 'sequence'));
});

test('explainVin gives each line its positions and reading', () => {
  const lines = explainVin('RM23N0A123456');
  assert.deepEqual(lines.map((l) => l.line),
      ['modelYear', 'make', 'model', 'bodyStyle', 'engine', 'assemblyPlant', 'sequence']);
  const byLine = Object.fromEntries(lines.map((l) => [l.line, l]));
  assert.equal(byLine.modelYear.positions, '6');
  assert.equal(byLine.bodyStyle.positions, '3 and 4');
  assert.equal(byLine.assemblyPlant.positions, '7');
  // Each reading ends in the text the line shows.
  for (const [line, text] of Object.entries(FULL).slice(1)) {
    assert.ok(byLine[line].reading.includes(text), `${line}: ${byLine[line].reading}`);
  }
  // Unknown lines say why, naming the character that no rule knows.
  const unknown = Object.fromEntries(explainVin('RM23K0A123456').map((l) => [l.line, l]));
  assert.match(unknown.engine.reading, /\bK\b/);
  assert.equal(explainVin(' '), null);
});

test('the help calls refuse what is not text', () => {
  for (const call of [suggestVin, checkVin, explainVin]) {
    assert.throws(() => call(42), TypeError);
  }
});

// A batch: each text as decodeVin takes it, a place for each.
test('decodeMany on an array gives a record, or null, for each text', () => {
  assert.deepEqual(decodeMany(['rm23n0a123456', '', ' \t ', 'RM23N0A12345€', 'QM23N0A723456', 'RM23N0A1\n']), [
    FULL, null, null, {...FULL, vin: 'RM23N0A12345€', sequence: '02345€'},
    {...FULL, vin: 'QM23N0A723456', make: 'Unknown make', model: '', engine: 'Unknown Engine',
      sequence: ''},
    {...FULL, vin: 'RM23N0A1\n', sequence: '0\n'},  // a line break in a text is a character
  ]);
  assert.deepEqual(decodeMany([]), []);
  const [plain, written, seriesZero] = decodeMany(['RM23N0A123456', 'RM23UOA174597', 'R021N0A123456'],
      {suggest: true, check: true});
  assert.deepEqual(plain, {...FULL, suggestion: null, suggestionChanges: null, check: {ok: true, problems: []}});
  assert.equal(written.suggestion, 'RM23U0A174597');
  assert.equal(written.suggestionChanges, 'the O at position 6 read as 0');
  // The series letter O, Super Stock, is a guess: said as one.
  assert.equal(seriesZero.suggestion, 'RO21N0A123456');
  assert.equal(seriesZero.suggestionChanges, 'the 0 at position 2 read as O');
  assert.equal(written.check.ok, false);
  assert.equal(written.engine, 'Unknown Engine');
});

test('decodeMany on a batch larger than the decoder\'s input area', () => {
  // 200,000 VINs of 13 characters are more than one fill of the area; one text alone is too.
  const vins = Array.from({length: 200000}, (_, i) => `RM23N0A1${String(i % 100000).padStart(5, '0')}`);
  const long = ' '.repeat(3 << 20) + 'RM23N0A123456';
  const records = decodeMany([...vins, long, 'rm23n0a123456']);
  assert.equal(records.length, vins.length + 2);
  records.slice(0, vins.length).forEach((record, i) => {
    if (record.vin !== vins[i] || record.sequence !== `0${vins[i].slice(8)}` || record.model !== 'RoadRunner') {
      assert.fail(`record ${i}: ${JSON.stringify(record)}`);
    }
  });
  assert.deepEqual(records.slice(-2), [FULL, FULL]);
});

async function collect(records) {
  const all = [];
  for await (const record of records) all.push(record);
  return all;
}

async function* chunksOf(...chunks) {
  yield* chunks;
}

test('decodeMany on a stream reads lines as vindecode reads its input', async () => {
  // Chunks end inside a line, between CR and LF, and inside a pair of surrogates.
  const text = ['  rm23n0a1', '23456\r', '\n\n \t\nQM23N0A723456\rRM23N0A12345\uD83D', '\uDE97\nR'];
  assert.deepEqual(await collect(decodeMany(chunksOf(...text))), [
    FULL,
    {...FULL, vin: 'QM23N0A723456', make: 'Unknown make', model: '', engine: 'Unknown Engine',
      sequence: ''},
    {...FULL, vin: 'RM23N0A12345?', sequence: '02345?'},
    {...FULL, ...NOTHING_KNOWN, vin: 'R', make: 'Belvedere'},
  ]);
  // Bytes from a ReadableStream, UTF-8 as vindecode reads them: the byte-order mark at the
  // start dropped, a euro sign split between chunks, a byte that is no UTF-8 read as ?.
  const bytes = new ReadableStream({
    start(controller) {
      controller.enqueue(new Uint8Array([0xef, 0xbb, 0xbf, 0x52, 0x4d, 0x32, 0x33, 0x4e, 0x30, 0x41,
        0x31, 0x32, 0x33, 0x34, 0x35, 0xe2]));
      controller.enqueue(new Uint8Array([0x82, 0xac, 0x0d, 0x0a, 0x52, 0xff]));
      controller.close();
    },
  });
  assert.deepEqual(await collect(decodeMany(bytes, {check: true})), [
    {...FULL, vin: 'RM23N0A12345€', sequence: '02345€', check: checkVin('RM23N0A12345€')},
    {...FULL, ...NOTHING_KNOWN, vin: 'R?', make: 'Belvedere', check: checkVin('R?')},
  ]);
  await assert.rejects(collect(decodeMany(chunksOf(new Uint8Array([0xff, 0xfe, 0x52, 0x00])))),
      /UTF-16/);
  assert.deepEqual(await collect(decodeMany(chunksOf())), []);
});

test('decodeMany gives a stream\'s records as lines end, and streams do not mix', async () => {
  let more;
  const gate = new Promise((resolve) => {
    more = resolve;
  });
  async function* slow() {
    yield 'RM23N0A123456\nQM';
    await gate;
    yield '23N0A723456';
  }
  const first = decodeMany(slow());
  assert.deepEqual((await first.next()).value, FULL);  // before the stream goes on
  const second = await collect(decodeMany(chunksOf('RM23N0A1\n')));
  assert.deepEqual(second, [{...FULL, vin: 'RM23N0A1', sequence: '0'}]);
  more();
  const rest = await collect(first);
  assert.deepEqual(rest.map((r) => r.vin), ['QM23N0A723456']);
});

test('decodeMany refuses what is neither a batch nor a stream', async () => {
  for (const value of [undefined, 42]) assert.throws(() => decodeMany(value), TypeError);
  assert.throws(() => decodeMany([42]), TypeError);
  await assert.rejects(collect(decodeMany(chunksOf(42))), TypeError);
});

// The two traps of a batch: one text is not a batch of its characters, and bytes in a batch
// would be read otherwise than the same bytes in a stream (UTF-8, as vindecode reads a file).
test('decodeMany says what to pass in place of one text, or of bytes in a batch', async () => {
  assert.throws(() => decodeMany('RM23N0A123456'),
      {name: 'TypeError', message: /not one text: decodeMany\(\[text\]\), or decodeVin\(text\)/});
  const utf8 = Buffer.from('RM23N0A12345é');
  assert.throws(() => decodeMany([utf8]),
      {name: 'TypeError', message: /strings, not bytes: .*as a stream.*TextDecoder/});
  // What the message offers: the same bytes as a stream, or as text, decode alike.
  const [streamed] = await collect(decodeMany(chunksOf(utf8)));
  assert.deepEqual(streamed, {...FULL, vin: 'RM23N0A12345é', sequence: '02345é'});
  assert.deepEqual(decodeMany([new TextDecoder().decode(utf8)]), [streamed]);
});

test('decodeMany reads a stream of whole lines, as readline gives them', async () => {
  // Only what is read of a line is taken: after the blanks and byte-order marks at its start,
  // 24 characters, and blanks at their end where text follows.
  const lines = ['rm23n0a123456', '', 'RM23N0A12345\uD83D', ' QM23N0A723456 ',
    ' \uFEFF\t' + 'RM23N0A123456' + ' '.repeat(LONG), 'RM23N0A123456' + ' '.repeat(11) + 'x'.repeat(LONG),
    'RM23N0A12345ABCDEFGHIJK\u{1F697}'];
  assert.deepEqual((await collect(decodeMany(chunksOf(...lines), {lines: true}))).map((r) => r.vin),
      ['RM23N0A123456', 'RM23N0A12345?', 'QM23N0A723456', 'RM23N0A123456',
        'RM23N0A123456' + ' '.repeat(11), 'RM23N0A12345ABCDEFGHIJK?']);
});

test('decodeMany reads Node\'s streams: a file, its text, its lines', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'decoder-module-'));
  try {
    const file = join(folder, 'vins.txt');
    writeFileSync(file, 'rm23n0a123456\r\n\nRM23N0A12\n\u20ac\n');
    const expected = ['RM23N0A123456', 'RM23N0A12', '\u20ac'];
    const vins = async (records) => (await collect(records)).map((record) => record.vin);
    assert.deepEqual(await vins(decodeMany(createReadStream(file, {highWaterMark: 5}))), expected);
    assert.deepEqual(await vins(decodeMany(createReadStream(file, {encoding: 'utf8', highWaterMark: 3}))),
        expected);
    assert.deepEqual(await vins(decodeMany(createInterface({input: createReadStream(file)}), {lines: true})),
        expected);
    const failing = new Readable({read() {
      this.destroy(new Error('the disk went away'));
    }});
    await assert.rejects(collect(decodeMany(failing)), /the disk went away/);
  } finally {
    rmSync(folder, {recursive: true});
  }
});

test('require() gives the same calls, ready at once, and load() resolves to them', async () => {
  const cjs = createRequire(import.meta.url)('fendral-vin-decoder');
  assert.deepEqual(Object.keys(cjs).sort(), Object.keys(esm).sort());
  assert.deepEqual(cjs.decodeVin('rm23n0a123456'), FULL);
  assert.deepEqual(cjs.decodeMany(['RM23N0A123456', '']), [FULL, null]);
  assert.equal(cjs.suggestVin('RM23UOA174597'), 'RM23U0A174597');
  assert.deepEqual(await collect(cjs.decodeMany(chunksOf('RM23N0A123456\n'))), [FULL]);
  assert.equal((await cjs.load()).decodeVin, cjs.decodeVin);
  assert.equal((await load()).decodeVin, decodeVin);
  assert.equal(load(), load(), 'one promise');
});
