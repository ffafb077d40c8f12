#pragma once

#include "decoded_vehicle.h"
#include "entry_symbols.h"
#include "rule_table.h"
#include "vin_entry.h"

namespace fendral {

// The seven rule sets. Six are rule tables (vehicle_rules.h, model_rules.h, engine_rules.h),
// each reading fixed positions of the entry and giving the text of its own field; DecodeVin
// reads them through tables made from their rows (class_table.h). The seventh copies the
// sequence.

/// `sequence`, from positions 8 to 13; empty unless position 8 is 1 to 6.
SequenceText DecodeSequence(const VinEntry& entry);

/// The sequence's positions, and the digits its first position may hold: each stands for the
/// digit one lower.
inline constexpr int kSequenceFirst = 8;
inline constexpr int kSequenceLast = VinEntry::kDecodedPositions;
inline constexpr char kSequenceLeadLowest = '1';
inline constexpr char kSequenceLeadHighest = '6';
static_assert(kSequenceLast - kSequenceFirst + 1 == SequenceText::kMaxLength);

// The rule tables, read row by row where a decode is explained and by the fuzzers' reference
// decoder. DecodeVin never uses these.
RuleTableView MakeRuleRows();
RuleTableView ModelRuleRows();
RuleTableView BodyStyleRuleRows();
RuleTableView EngineRuleRows();
RuleTableView YearRuleRows();
RuleTableView PlantRuleRows();

}  // namespace fendral
