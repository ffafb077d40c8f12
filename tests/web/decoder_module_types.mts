// The package's TypeScript declarations as a user's code meets them: scripts/web-test
// type-checks this file (it is not run) where the package is installed.
import {decodeVin, type DecodedVin} from 'fendral-vin-decoder';

const record: DecodedVin | null = decodeVin('RM23N0A123456');
if (record !== null) {
  const texts: string[] = [record.vin, record.modelYear, record.make, record.model,
    record.bodyStyle, record.engine, record.assemblyPlant, record.sequence];
  console.log(texts);
}
decodeVin(new Uint8Array([0x52]));

// @ts-expect-error a number is not a VIN
decodeVin(42);
// @ts-expect-error the result is null where nothing is left of the text
console.log(decodeVin('R').make);
// @ts-expect-error a record has vindecode's names and no others
console.log(record?.year);

import {checkVin, decodeMany, explainVin, suggestVin, type VinCheck, type VinLine} from 'fendral-vin-decoder';

const suggestion: string | null = suggestVin('RM23UOA174597');
const check: VinCheck | null = checkVin('RM23N0A123456');
if (check !== null && !check.ok) {
  for (const problem of check.problems) {
    const where: number | undefined = problem.position;
    const line: VinLine | undefined = problem.line;
    console.log(problem.kind, where, line, problem.text);
  }
}
const lines = explainVin('RM23N0A123456');
console.log(suggestion, lines?.map(({line, positions, reading}) => `${line} ${positions} ${reading}`));
// @ts-expect-error a problem's kind is one of four
if (check?.problems[0]?.kind === 'other') console.log('never');

// A batch gives an array at once, a stream an async iterator.
const batch = decodeMany(['RM23N0A123456', 'R'], {check: true, suggest: true});
console.log(batch[0]?.check?.ok, batch[0]?.suggestion);
async function readStream(stream: ReadableStream<Uint8Array>) {
  for await (const record of decodeMany(stream)) console.log(record.engine);
}
console.log(readStream);
// @ts-expect-error a stream's records come asynchronously
decodeMany(new ReadableStream<string>()).length;
// @ts-expect-error one text is not a batch
decodeMany('RM23N0A123456');
// @ts-expect-error a batch's texts are strings: bytes are read as UTF-8 from a stream
decodeMany([new Uint8Array([0x52])]);
// @ts-expect-error the options are suggest and check
decodeMany([], {explain: true});

// load() resolves to the calls; what it takes is where the .wasm is.
import {load} from 'fendral-vin-decoder';

const calls = await load(new URL('https://example.com/fendral-vin-decoder.wasm'));
console.log(calls.checkVin('RM23N0A123456')?.ok);
