// The package's declarations as a CommonJS project's TypeScript meets them: scripts/web-test
// type-checks this file (it is not run) where the package is installed. Its import is a
// require() of the package's CommonJS form, which it must find (no TS1479).
import {decodeVin, decodeMany, load, type DecodedVin, type VinDecoder} from 'fendral-vin-decoder';

const record: DecodedVin | null = decodeVin('RM23N0A123456');
console.log(record?.make, decodeMany(['RM23N0A123456']).length);
async function later(): Promise<void> {
  const calls: VinDecoder = await load();
  console.log(calls.decodeVin('RM23N0A123456')?.engine);
}
console.log(later);
