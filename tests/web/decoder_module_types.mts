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
