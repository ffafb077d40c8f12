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
 * Never throws for any text; returns null where nothing is left of it (empty, or blanks only),
 * for which `vindecode` writes no record either.
 */
export function decodeVin(text: string | Uint8Array): DecodedVin | null;
