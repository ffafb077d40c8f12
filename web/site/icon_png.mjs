// The program's icon (resources/icon1.ico, a palette image with its mask) as PNG files of the
// sizes a web app's manifest asks for: the picture enlarged pixel for pixel, as the desktop's
// larger theme icons are, since a smoothed 32 x 32 car would blur.
import {deflateSync} from 'node:zlib';

// The first image of an ICO file: its pixels as RGBA rows, top first.
function readIco(ico) {
  const data = new DataView(ico.buffer, ico.byteOffset, ico.byteLength);
  const at = data.getUint32(6 + 12, true);
  const header = data.getUint32(at, true);
  const width = data.getInt32(at + 4, true);
  const height = data.getInt32(at + 8, true) / 2;  // the colours, then the mask
  const bits = data.getUint16(at + 14, true);
  if (![1, 4, 8].includes(bits)) throw new Error(`icon: ${bits} bits a pixel is not read here`);
  const colours = data.getUint32(at + 32, true) || 1 << bits;
  const palette = at + header;
  const pixels = palette + 4 * colours;
  const rowBytes = (bits * width + 31 >>> 5) * 4;
  const maskRowBytes = (width + 31 >>> 5) * 4;
  const mask = pixels + rowBytes * height;
  const rows = [];
  for (let y = height - 1; y >= 0; y--) {  // bottom up
    const row = new Uint8Array(4 * width);
    for (let x = 0; x < width; x++) {
      const bit = x * bits;
      const index = ico[pixels + y * rowBytes + (bit >>> 3)] >> (8 - bits - bit % 8) & (1 << bits) - 1;
      const clear = ico[mask + y * maskRowBytes + (x >>> 3)] >> (7 - x % 8) & 1;
      const colour = palette + 4 * index;  // blue, green, red
      row.set([ico[colour + 2], ico[colour + 1], ico[colour], clear ? 0 : 255], 4 * x);
    }
    rows.push(row);
  }
  return {width, rows};
}

const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ c >>> 1 : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ c >>> 8;
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(kind, data) {
  const body = Buffer.concat([Buffer.from(kind, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

/// The first image of `ico` enlarged to `size` pixels square (a whole multiple of its own), as
/// an 8-bit RGBA PNG.
export function iconPng(ico, size) {
  const {width, rows} = readIco(ico);
  const scale = size / width;
  if (!Number.isInteger(scale)) throw new Error(`icon: ${size} is no multiple of ${width}`);
  const raw = Buffer.alloc((4 * size + 1) * size);
  for (let y = 0; y < size; y++) {
    const source = rows[Math.floor(y / scale)];
    const line = (4 * size + 1) * y + 1;  // after the row's filter byte, 0
    for (let x = 0; x < size; x++) raw.set(source.subarray(4 * Math.floor(x / scale), 4 * Math.floor(x / scale) + 4), line + 4 * x);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits a channel, RGBA
  return Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
}
