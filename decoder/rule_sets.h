#pragma once

#include <cstdint>
#include <cstring>

#include "decoded_vehicle.h"
#include "entry_symbols.h"
#include "rule_table.h"
#include "vin_entry.h"

namespace fendral {

// The seven rule sets. Six are rule tables (vehicle_rules.h, model_rules.h, engine_rules.h),
// each reading fixed positions of the entry and giving the text of its own field; DecodeVin
// reads them through tables made from their rows (class_table.h). The seventh copies the
// sequence.

/// The sequence's positions, and the digits its first position may hold: each stands for the
/// digit one lower.
inline constexpr int kSequenceFirst = 8;
inline constexpr int kSequenceLast = VinEntry::kDecodedPositions;
inline constexpr char kSequenceLeadLowest = '1';
inline constexpr char kSequenceLeadHighest = '6';
static_assert(kSequenceLast - kSequenceFirst + 1 == SequenceText::kMaxLength);

inline SequenceText SequenceOfBytes(std::uint64_t word, std::size_t decodedLength);

/// `sequence`, from positions 8 to 13; empty unless position 8 is 1 to 6. Here, to be inlined
/// into DecodeVin.
inline SequenceText DecodeSequence(const VinEntry& entry) {
  // Written by hand for speed: the text is gathered in one word and stored whole (a store of
  // its bytes one by one stalls the copy of the record that reads them back), and no branch
  // depends on the entry's bytes or, but for a whole sequence's, its length.
  constexpr int kWordFirst = kSequenceLast - 7;  // a word's load that ends with the sequence
  std::uint64_t word = 0;
  if (entry.Has(kSequenceLast)) {
    std::memcpy(&word, entry.Slice(kWordFirst, kSequenceLast).data(), sizeof word);
    word >>= 8 * (kSequenceFirst - kWordFirst);
  } else {
    for (int i = 0; i < static_cast<int>(SequenceText::kMaxLength); ++i) {
      word |= std::uint64_t{entry.ByteOrZero(kSequenceFirst + i)} << (8 * i);
    }
  }
  return SequenceOfBytes(word, entry.DecodedLength());
}

/// `sequence` from the bytes of positions 8 to 13 (from the word's low byte on, zeros past the
/// entry's end) of an entry whose positions 1 to 13 take `decodedLength` bytes.
inline SequenceText SequenceOfBytes(std::uint64_t word, std::size_t decodedLength) {
  // Position 8 carries the sequence's first digit one higher than it reads: 1 stands for 0.
  const auto lead = static_cast<unsigned char>(word);
  const bool known = lead >= kSequenceLeadLowest && lead <= kSequenceLeadHighest;
  const std::uintptr_t mask = OpaqueMask(known);  // random text must not pay a mispredict
  SequenceText::Chars chars;
  // To the word's width, not the mask's, by sign: no instruction where they are one width.
  word = (word - 1) & static_cast<std::uint64_t>(static_cast<std::int64_t>(
                          static_cast<std::intptr_t>(mask)));
  std::memcpy(chars.data(), &word, sizeof word);
  return SequenceText(chars, (decodedLength - (kSequenceFirst - 1)) & mask);
}

// The rule tables, read row by row where a decode is explained and by the fuzzers' reference
// decoder. DecodeVin never uses these.
RuleTableView MakeRuleRows();
RuleTableView ModelRuleRows();
RuleTableView BodyStyleRuleRows();
RuleTableView EngineRuleRows();
RuleTableView YearRuleRows();
RuleTableView PlantRuleRows();

}  // namespace fendral
