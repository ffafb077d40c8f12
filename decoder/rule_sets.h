#pragma once

#include "decoded_vehicle.h"
#include "entry_symbols.h"
#include "rule_table.h"
#include "vin_entry.h"

namespace fendral {

// The seven rule sets. Each reads fixed positions of the entry (their symbols, taken once per
// decode) and gives the text of its own field, empty where its rules give none; none reads
// another field.

/// `make`, from position 1 (and position 6 for car lines R and W); "Unknown make" otherwise.
FieldText DecodeMake(const EntrySymbols& symbols);
/// `model`, from positions 1, 2, 6 and 5; empty where no row gives a text.
FieldText DecodeModel(const EntrySymbols& symbols);
/// `bodyStyle`, from positions 3 and 4; "Unknown body style" otherwise.
FieldText DecodeBodyStyle(const EntrySymbols& symbols);
/// `engine`, from position 5 with 6, 2 and 1; never empty.
FieldText DecodeEngine(const EntrySymbols& symbols);
/// `modelYear`, from position 6 (the letter O reads as 0); "Unknown Year" otherwise.
FieldText DecodeYear(const EntrySymbols& symbols);
/// `assemblyPlant`, from position 7; "Unknown assembly plant" otherwise.
FieldText DecodePlant(const EntrySymbols& symbols);
/// `sequence`, from positions 8 to 13; empty unless position 8 is 1 to 6.
SequenceText DecodeSequence(const VinEntry& entry);

/// The sequence's positions, and the digits its first position may hold: each stands for the
/// digit one lower.
inline constexpr int kSequenceFirst = 8;
inline constexpr int kSequenceLast = VinEntry::kDecodedPositions;
inline constexpr char kSequenceLeadLowest = '1';
inline constexpr char kSequenceLeadHighest = '6';
static_assert(kSequenceLast - kSequenceFirst + 1 == SequenceText::kMaxLength);

// The tables behind the rule sets above, read row by row where a decode is explained and by
// the fuzzers' reference decoder.
// DecodeVin never uses these.
RuleTableView MakeRuleRows();
RuleTableView ModelRuleRows();
RuleTableView BodyStyleRuleRows();
RuleTableView EngineRuleRows();
RuleTableView YearRuleRows();
RuleTableView PlantRuleRows();

}  // namespace fendral
