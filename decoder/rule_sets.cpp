#include "rule_sets.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine_rules.h"
#include "model_rules.h"
#include "vehicle_rules.h"

namespace fendral {

RuleTableView MakeRuleRows() { return RuleTableView(rules::kMakeRules); }
RuleTableView ModelRuleRows() { return RuleTableView(rules::kModelRules); }
RuleTableView BodyStyleRuleRows() { return RuleTableView(rules::kBodyStyleRules); }
RuleTableView EngineRuleRows() { return RuleTableView(rules::kEngineRules); }
RuleTableView YearRuleRows() { return RuleTableView(rules::kYearRules); }
RuleTableView PlantRuleRows() { return RuleTableView(rules::kPlantRules); }

SequenceText DecodeSequence(const VinEntry& entry) {
  // Position 8 carries the sequence's first digit one higher than it reads: 1 stands for 0.
  if (entry.Has(kSequenceLast)) {
    // A whole sequence, the common case, in one word and with no branch: positions 6 to 13,
    // then the two before the sequence shifted out.
    const std::string_view whole = entry.Slice(kSequenceLast - 7, kSequenceLast);
    std::uint64_t word;
    static_assert(sizeof word == 8);
    std::memcpy(&word, whole.data(), sizeof word);
    word >>= 8 * (kSequenceFirst - (kSequenceLast - 7));
    const auto lead = static_cast<unsigned char>(word);
    const bool known = lead >= kSequenceLeadLowest && lead <= kSequenceLeadHighest;
    word = known ? word - 1 : 0;
    SequenceText::Chars chars;
    std::memcpy(chars.data(), &word, sizeof word);
    return SequenceText(chars, known ? SequenceText::kMaxLength : 0);
  }
  if (!entry.Has(kSequenceFirst)) return {};
  const char first = entry.At(kSequenceFirst);
  if (first < kSequenceLeadLowest || first > kSequenceLeadHighest) return {};
  // Written by hand for speed: the text is gathered in one word and stored whole, since a
  // store of its bytes one by one stalls the copy of the record that reads them back.
  const std::string_view rest = entry.Slice(kSequenceFirst + 1, kSequenceLast);
  std::uint64_t word = static_cast<unsigned char>(first - 1);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(rest[i])} << (8 * (i + 1));
  }
  SequenceText::Chars chars;
  for (std::size_t i = 0; i < chars.size(); ++i) chars[i] = static_cast<char>(word >> (8 * i));
  return SequenceText(chars, 1 + rest.size());
}

}  // namespace fendral
