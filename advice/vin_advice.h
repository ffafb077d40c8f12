#pragma once
// Help for a person beside the decode: a suggestion for a VIN that is written the way people
// write them rather than as stamped, a check that says whether a VIN is one of these cars'
// and what is wrong with it, and an explanation of each decoded line. DecodeVin's answers are
// never changed by any of this.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decoded_vehicle.h"
#include "vin_entry.h"

namespace fendral {

/// The seven decoded lines, in the order the window lists them under the VIN.
enum class VinLine : std::uint8_t {
  kModelYear,
  kMake,
  kModel,
  kBodyStyle,
  kEngine,
  kAssemblyPlant,
  kSequence,
};
inline constexpr int kVinLineCount = 7;

/// Whether `line` of `vehicle` names something: set by a rule row rather than left empty or
/// given the fallback "Unknown ..." text. A sequence is known when it has six characters and
/// all are digits, as on every real VIN.
bool LineKnown(const DecodedVehicle& vehicle, VinLine line);

/// How many of the seven lines of `vehicle` are known (LineKnown).
int KnownLineCount(const DecodedVehicle& vehicle);

/// A VIN to try in place of `entry` (the text as it reaches DecodeVin: ends trimmed, letters in
/// upper case, separators and prefixes still in): separators and a leading "VIN", "VIN:",
/// "VIN#" or "#" dropped, and O, I and Q swapped for 0, 1 and 0 (or back) where the position's
/// rules take the other kind and the original is no code known there. Given only when it
/// decodes with strictly more known lines than `entry`; of the candidates that know the most
/// lines it is the one with the fewest changes (a swap that changes no line is not made), and
/// where two different ones tie there is no suggestion. Deterministic, and cheap: a few dozen
/// decodes at most.
std::optional<std::string> SuggestVin(std::string_view entry);

/// The most characters of a pasted text that SuggestPastedVin reads: a line of input is kept
/// so far for it, however long it is.
inline constexpr std::size_t kPastedVinMaxLength = 512;

/// A VIN to try, and what was changed to make it, for people: e.g. "the 0 at position 2 read
/// as O", "the label \"VIN:\" dropped; separators dropped", each change after a "; ".
struct VinSuggestion {
  std::string vin;
  std::string changes;
};

/// A VIN to try in place of `text` as people paste it (ends trimmed, letters in upper case, as
/// for DecodeVin, but not cut: up to its first kPastedVinMaxLength characters), with what was
/// changed: SuggestVin's reading of the entry (its first kVinEntryMaxLength characters), or a
/// 13-character text read from the whole: a leading label of the words VIN, Serial, Number,
/// No, Nr or # (any case, with their dots, colons and #) dropped, with every separator (blanks,
/// dashes, dots, quotes, ASCII or Windows-1252's) gone, or the one word of several (words are
/// broken at blanks, commas and brackets) that is 13 characters with its separators gone; each
/// with SuggestVin's swaps. Of them, the one SuggestVin's rule picks; where two different ones
/// do as well, there is none.
std::optional<VinSuggestion> SuggestPastedVin(std::string_view text);

/// One thing the check found wrong with a VIN, in words for people.
struct VinProblem {
  enum class Kind : std::uint8_t {
    kLength,        ///< not 13 characters
    kModernVin,     ///< a 17-character VIN of a 1981 or later car (its check digit holds)
    kNotThisMaker,  ///< not a 1966-1974 Chrysler-Corporation VIN at all
    kUnknownCode,   ///< a position whose code no rule knows, and the line it leaves unknown
    kFenderTag,     ///< a fender tag's (body code plate's) line, not a VIN
    kReadFromLetter,  ///< a known line read from a letter where the digit it stands for reads
                      ///< otherwise (O for 0 at position 6), and the line
  };
  Kind kind;
  int position = 0;  ///< 1 to 13 for kUnknownCode and kReadFromLetter, else 0
  std::optional<VinLine> line;  ///< the line left unknown, or read from the letter
  /// For people: e.g. "engine unknown: engine code O at position 5 is not an engine code",
  /// "a 17-character VIN of a 1981 or later car", "model Charger is read from the letter O at
  /// position 6; with the digit 0 it is 500".
  std::string text;
};

/// The check of one entry: ok (13 characters, every line known, none read from a letter where
/// the digit it stands for reads otherwise) or the problems found, the most telling first.
/// `ok()` is true exactly when `problems` is empty.
struct VinCheck {
  std::vector<VinProblem> problems;
  bool ok() const { return problems.empty(); }
};

/// Checks `entry` (as it reaches DecodeVin). A fender tag's line (a body code such as PP23,
/// then two or more groups of digits, each after a blank) is kFenderTag, then kLength. A
/// 17-character text whose check digit holds is a later car's VIN (kModernVin, then kLength).
/// A text that, read as SuggestVin would have it,
/// has letters where these VINs have digits or the reverse at two of positions 1 to 7, or has
/// an unknown make code together with another present but unknown code, follows another
/// numbering (kNotThisMaker, then kLength if it applies). Otherwise: kLength if it applies,
/// then by position a kUnknownCode for each unknown line and a kReadFromLetter for each known
/// line that reads otherwise with the digit in place of an O, I or Q at positions 1 to 7 whose
/// rules take that digit (the year rule reads O as 0; the make, model and engine rules do not).
VinCheck CheckVin(std::string_view entry);

/// Where one decoded line came from, for people: the positions it was read from ("5 and 6",
/// or empty where the line is read from none) and the reading of them, or why it is unknown.
struct LineExplanation {
  VinLine line;
  std::string positions;
  /// e.g. "engine code N with year 0, series M and make code R: 383 4bbl V8, RoadRunner,
  /// 335HP", or why the line is unknown: "engine code N is known, but not with year O at
  /// position 6".
  std::string reading;
};

/// The explanation of each of the seven lines of `entry`'s decode, in VinLine order.
std::vector<LineExplanation> ExplainVin(std::string_view entry);

}  // namespace fendral
