/** The calls, as load() gives them. */
export interface VinDecoder {
  decodeVin: typeof decodeVin;
  suggestVin: typeof suggestVin;
  checkVin: typeof checkVin;
  explainVin: typeof explainVin;
  decodeMany: typeof decodeMany;
  load: typeof load;
}

/**
 * Loads the decoder's WebAssembly and resolves to the calls, which work from then on; before
 * that, each throws an Error. Under Node (import or require) the package's .wasm is loaded as
 * the module loads, so the calls work at once and this resolves at once. In a browser the
 * .wasm is fetched from beside the module (`new URL('./fendral-vin-decoder.wasm',
 * import.meta.url)`, which bundlers follow), or taken from `wasm`: its URL, a Response or a
 * promise of one, its bytes, or the compiled module. Every call gives the same promise, the
 * first call's `wasm` deciding; where that load fails (the promise rejects with its Error or
 * TypeError), the next call tries again.
 */
export function load(wasm?: string | URL | Response | PromiseLike<Response> | BufferSource |
  WebAssembly.Module): Promise<VinDecoder>;

/** One decoded VIN: the entry and its seven texts, named as in `vindecode --format=json`. */
export interface DecodedVin {
  /** The entry as decoded: trimmed, a to z in upper case, at most 24 characters. */
  vin: string;
  /** Four digits, such as "1970", or "Unknown Year". */
  modelYear: string;
  /** The car line, such as "Belvedere", or "Unknown make". */
  make: string;
  /** The model within the car line, such as "RoadRunner"; empty where no rule knows it. */
  model: string;
  /** Such as "2-door Hard Top", or "Unknown body style". */
  bodyStyle: string;
  /** Such as "383 4bbl V8, RoadRunner, 335HP", or "Unknown Engine". */
  engine: string;
  /** Such as "Lynch Road, Detroit, MI", or "Unknown assembly plant". */
  assemblyPlant: string;
  /** Up to six characters of positions 8 to 13, such as "023456"; may be empty. */
  sequence: string;
}

/**
 * Decodes the 13-character VIN of a 1966-1974 Plymouth, Dodge, Chrysler or Imperial car.
 *
 * The text is taken as `vindecode` takes a VIN given as an argument: blanks and tabs at both
 * ends are dropped, a to z made upper case, and at most the first 24 characters kept. A string
 * is read as Windows-1252, as the program's window reads what is typed (a character outside it
 * becomes "?"); a Uint8Array is taken as its bytes. The texts of the result are Windows-1252
 * read back as a string.
 *
 * Only what the decoder reads of the text is converted: a long text costs no more than a short
 * one. Throws a TypeError for anything but a string or a Uint8Array (and, in a browser, an
 * Error before load() has resolved); returns null where nothing is left of the text (empty, or
 * blanks only), for which `vindecode` writes no record either.
 */
export function decodeVin(text: string | Uint8Array): DecodedVin | null;

/** The name of one of the seven decoded lines: the record's property that holds it. */
export type VinLine = 'modelYear' | 'make' | 'model' | 'bodyStyle' | 'engine' | 'assemblyPlant' |
  'sequence';

/** One thing the check found wrong with a VIN. */
export interface VinProblem {
  /**
   * "length": not 13 characters; "modernVin": a 17-character VIN of a 1981 or later car (its
   * check digit holds); "notThisMaker": not a 1966-1974 Chrysler-Corporation VIN at all;
   * "unknownCode": a position whose code no rule knows; "fenderTag": a fender tag's (body code
   * plate's) line, not a VIN; "readFromLetter": a known line read from a letter (O at position
   * 6) where the digit it stands for reads otherwise.
   */
  kind: 'length' | 'modernVin' | 'notThisMaker' | 'unknownCode' | 'fenderTag' | 'readFromLetter';
  /** For "unknownCode" and "readFromLetter": the position, 1 to 13. */
  position?: number;
  /** For "unknownCode": the line that the code leaves unknown; for "readFromLetter": the line. */
  line?: VinLine;
  /** The problem in words, such as "engine code O at position 5 is not an engine code". */
  text: string;
}

/** The check of one VIN: ok, or the problems found, the most telling first. */
export interface VinCheck {
  /** True exactly when `problems` is empty: 13 characters, every line known, none read from a letter. */
  ok: boolean;
  problems: VinProblem[];
}

/** Where one decoded line came from, for people. */
export interface LineExplanation {
  line: VinLine;
  /** The positions the line is read from, such as "5 and 6"; empty where it is read from none. */
  positions: string;
  /** The rule's reading of them, or why the line is unknown. */
  reading: string;
}

/**
 * A VIN to try in place of `text`, as people paste VINs rather than as they are stamped, read
 * whole (its first 512 characters): a leading label ("VIN:", "VIN #:", "Serial:", "Vin No.",
 * any case) and separators and quotes (ASCII or Unicode dashes, blanks and quotes) dropped, or
 * the one 13-character word of a line of other words taken, and O, I and Q read as 0, 1 and 0
 * (or back) where the position's rules take the other kind and the character as given is no
 * code known there. Given only when it decodes with more known lines than `text` and no other
 * candidate does as well; null otherwise, and where nothing is left of the text. The text is
 * taken as decodeVin takes it but for the cut to 24 characters. decodeMany's `suggest` says
 * what was changed, too.
 */
export function suggestVin(text: string | Uint8Array): string | null;

/**
 * Checks `text` (taken as decodeVin takes it): whether it is a 13-character VIN of these cars
 * with every line known, and if not, what is wrong with it. Null where nothing is left of it.
 */
export function checkVin(text: string | Uint8Array): VinCheck | null;

/**
 * For each of the seven decoded lines of `text` (taken as decodeVin takes it), in the order of
 * the record's properties after `vin`: the positions it came from and the rule's reading of
 * them, or why it is unknown. Null where nothing is left of the text.
 */
export function explainVin(text: string | Uint8Array): LineExplanation[] | null;

/** What decodeMany adds to each record, and how it reads a stream. */
export interface DecodeManyOptions {
  /**
   * For a stream: each chunk is one whole line without its ending (as Node's readline gives
   * them), rather than a piece of the text that may end anywhere.
   */
  lines?: boolean;
  /**
   * Adds `suggestion`, suggestVin's answer for the entry, and `suggestionChanges`, what it
   * changed (e.g. "the 0 at position 2 read as O"; null where there is no suggestion).
   */
  suggest?: boolean;
  /** Adds `check`: checkVin's answer for the entry. */
  check?: boolean;
}

/** A record of decodeMany: the decode, and what the options asked for. */
export interface DecodedVinWithAdvice extends DecodedVin {
  suggestion?: string | null;
  suggestionChanges?: string | null;
  check?: VinCheck;
}

/**
 * Decodes a batch: each text as decodeVin takes a string, in one pass through the decoder's
 * WebAssembly rather than a call for each. The result has one place for each text, null where
 * nothing is left of it. Throws a TypeError where `texts` is one string (pass `[text]`) or not
 * iterable, or holds anything but strings: bytes are refused (a stream reads them as UTF-8;
 * decode them into text first, or pass them as a stream).
 */
export function decodeMany(texts: Iterable<string> & object, options?: DecodeManyOptions):
  (DecodedVinWithAdvice | null)[];
/**
 * Decodes a stream of lines as `vindecode` reads its standard input: UTF-8 (a byte-order mark
 * at the start dropped), each character into Windows-1252 as the window takes typed text (one
 * with no form there, or bytes that are not UTF-8, becoming "?"); lines ended by LF, CR LF or
 * CR, each taken as vindecode takes a line, empty lines skipped. Chunks are strings (text) or
 * Uint8Arrays (UTF-8 bytes) and may end anywhere, within a character too. Records come as
 * their lines end; streams may be read at the same time. A stream that begins with UTF-16's
 * byte-order mark is refused with an Error, as vindecode refuses it; a chunk that is neither a
 * string nor a Uint8Array, with a TypeError; the iteration rejects with either, or with the
 * stream's own error. A Node Readable is an async iterable; set its encoding, or leave its
 * Buffers (which are Uint8Arrays).
 */
export function decodeMany(
  lines: AsyncIterable<string | Uint8Array> | ReadableStream<string | Uint8Array>,
  options?: DecodeManyOptions): AsyncIterableIterator<DecodedVinWithAdvice>;
