#include "decode_vin.h"

#include "class_table.h"
#include "engine_rules.h"
#include "model_rules.h"
#include "rule_sets.h"
#include "vehicle_rules.h"

namespace fendral {
namespace {

// The year and the make read positions 1 and 6 between them and stand side by side in every
// record, so one table gives both. (With the model too, which reads positions 2 and 5 as
// well, the table would be six times the size of the two apart.)
using YearAndMake = ClassTable<rules::kYearRules, rules::kMakeRules>;
using Model = ClassTable<rules::kModelRules>;
using BodyStyle = ClassTable<rules::kBodyStyleRules>;
using Engine = ClassTable<rules::kEngineRules>;
using AssemblyPlant = ClassTable<rules::kPlantRules>;

// The keys of the five tables, in the order Decode takes them.
struct Keys {
  std::size_t yearAndMake, model, bodyStyle, engine, plant;
};

// The combinations of the keys' rows.
[[gnu::always_inline]] inline DecodeCombinations CombinationsOf(const Keys& keys) {
  return {static_cast<std::uint16_t>(YearAndMake::CombinationOf(keys.yearAndMake)),
          static_cast<std::uint16_t>(Model::CombinationOf(keys.model)),
          static_cast<std::uint16_t>(BodyStyle::CombinationOf(keys.bodyStyle)),
          static_cast<std::uint16_t>(Engine::CombinationOf(keys.engine)),
          static_cast<std::uint16_t>(AssemblyPlant::CombinationOf(keys.plant))};
}

// The record of an entry from its keys. Made once for full entries and once for short ones,
// so that neither tests the length per position.
[[gnu::always_inline]] inline DecodedVehicle Decode(const Keys& keys, const SequenceText& sequence) {
  // Built whole, in the record's order: a record that is filled in after it is made costs a
  // clearing of all of it first.
  return {YearAndMake::TextOfKey<1>(keys.yearAndMake),
          Model::TextOfKey<0>(keys.model),
          BodyStyle::TextOfKey<0>(keys.bodyStyle),
          Engine::TextOfKey<0>(keys.engine),
          YearAndMake::TextOfKey<0>(keys.yearAndMake),
          AssemblyPlant::TextOfKey<0>(keys.plant),
          sequence,
          CombinationsOf(keys)};
}

// An entry's keys and sequence.
struct KeysAndSequence {
  Keys keys;
  SequenceText sequence;
};

#if defined(__EMSCRIPTEN__)
// The page keeps to the tables apart: the packed table's 14 KiB would not fit its size limit
// (web/page-size-limit).
template <class SymbolAt>
[[gnu::always_inline]] inline Keys KeysOf(const SymbolAt& symbolAt) {
  return {YearAndMake::KeyOf(symbolAt), Model::KeyOf(symbolAt), BodyStyle::KeyOf(symbolAt),
          Engine::KeyOf(symbolAt), AssemblyPlant::KeyOf(symbolAt)};
}

KeysAndSequence OfFull(const VinEntry& entry) {
  return {KeysOf([&](int position) { return SymbolOf(entry.At(position)); }),
          DecodeSequence(entry)};
}

KeysAndSequence OfShort(const VinEntry& entry) {
  return {KeysOf([&](int position) {
            // Past the end, the symbol of a byte of zero (kOtherByte) masked up to kNoCharacter.
            static_assert((kOtherByte | kNoCharacter) == kNoCharacter);
            return static_cast<Symbol>(SymbolOf(static_cast<char>(entry.ByteOrZero(position))) |
                                       (kNoCharacter & ~OpaqueMask(entry.Has(position))));
          }),
          DecodeSequence(entry)};
}
#else
using Packed = PackedKeys<YearAndMake, Model, BodyStyle, Engine, AssemblyPlant>;

[[gnu::always_inline]] inline Keys KeysOf(std::uint64_t packed) {
  return {Packed::Key<0>(packed), Packed::Key<1>(packed), Packed::Key<2>(packed),
          Packed::Key<3>(packed), Packed::Key<4>(packed)};
}

[[gnu::always_inline]] inline KeysAndSequence OfFull(const VinEntry& entry) {
  return {KeysOf(Packed::Of(
              [&](int position) { return static_cast<unsigned char>(entry.At(position)); })),
          DecodeSequence(entry)};
}

[[gnu::always_inline]] inline KeysAndSequence OfShort(const VinEntry& entry) {
  const std::size_t length = entry.DecodedLength();
  // The bytes past the end read as zeros, which one addition for the length turns into no
  // character: no test per position. Each byte is loaded on its own, not gathered first, as
  // the keys wait on them.
  const Keys keys = KeysOf(Packed::PastTheEnd(length) +
                           Packed::Of([&](int position) { return entry.ByteOrZero(position); }));
  // The sequence, position kSequenceFirst to the end: the top bytes of the entry's last word.
  // An entry shorter than a word holds none of it; its word reads as 0, and the shift's count,
  // kept below 64, does not matter.
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  static_assert(kSequenceFirst == kWord, "an entry that reaches the sequence holds a word");
  const std::size_t firstInWord = (kSequenceFirst - 1) + kWord - length;
  return {keys, SequenceOfBytes(entry.LastWordOrZero() >> ((8 * firstInWord) & 63), length)};
}
#endif

// One branch on the length: a whole entry, by far the most common, or one of any shorter
// length, none of which branches again.
[[gnu::always_inline]] inline KeysAndSequence KeysAndSequenceOf(const VinEntry& entry) {
  return entry.Has(VinEntry::kDecodedPositions) ? OfFull(entry) : OfShort(entry);
}

}  // namespace

DecodedVehicle DecodeVin(const VinEntry& entry) {
  const KeysAndSequence decoded = KeysAndSequenceOf(entry);
  return Decode(decoded.keys, decoded.sequence);
}

DecodedCombinations DecodeVinCombinations(const VinEntry& entry) {
  const KeysAndSequence decoded = KeysAndSequenceOf(entry);
  return {CombinationsOf(decoded.keys), decoded.sequence};
}

std::size_t CombinationCount(Combined kind) {
  switch (kind) {
    case Combined::kYearAndMake: return YearAndMake::kCombinations;
    case Combined::kModel: return Model::kCombinations;
    case Combined::kBodyStyle: return BodyStyle::kCombinations;
    case Combined::kEngine: return Engine::kCombinations;
    case Combined::kAssemblyPlant: return AssemblyPlant::kCombinations;
  }
  return 0;
}

DecodedVehicle CombinationTexts(Combined kind, std::size_t combination) {
  DecodedVehicle texts;
  switch (kind) {
    case Combined::kYearAndMake:
      texts.modelYear = YearAndMake::TextOf<0>(combination);
      texts.make = YearAndMake::TextOf<1>(combination);
      break;
    case Combined::kModel: texts.model = Model::TextOf<0>(combination); break;
    case Combined::kBodyStyle: texts.bodyStyle = BodyStyle::TextOf<0>(combination); break;
    case Combined::kEngine: texts.engine = Engine::TextOf<0>(combination); break;
    case Combined::kAssemblyPlant:
      texts.assemblyPlant = AssemblyPlant::TextOf<0>(combination);
      break;
  }
  return texts;
}

}  // namespace fendral
