// The npm package as a user gets it: scripts/web-test packs it, installs the tarball into an
// empty folder and runs this file there, so the import below goes through the package's exports.
import assert from 'node:assert/strict';
import test from 'node:test';

import {decodeVin} from 'fendral-vin-decoder';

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
  ['outside Windows-1252 becomes ?', 'RM23N0A12345\u2603',
    {vin: 'RM23N0A12345?', sequence: '02345?'}],
  ['a pair of surrogates is one character', 'RM23N0A12345\u{1F697}',
    {vin: 'RM23N0A12345?', sequence: '02345?'}],
  ['bytes are taken as they are', new Uint8Array([0x72, 0x4d, 0x32, 0x33, 0x4e, 0x30, 0x41, 0x31,
    0x32, 0x33, 0x34, 0x35, 0x80]), {vin: 'RM23N0A12345€', sequence: '02345€'}],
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

test('anything but a string or bytes is refused plainly', () => {
  for (const value of [undefined, null, 42, {}, ['RM23N0A123456']]) {
    assert.throws(() => decodeVin(value), TypeError);
  }
});
