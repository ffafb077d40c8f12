// DecodeVin on arbitrary bytes against a plain walk over the same rule rows (reference_decode.h):
// every field the same. The walk is checked first, when the fuzzer starts, against the texts
// worked out by hand for every row (tests/every_rule_row_cases.h): a text wrong in a row would
// be wrong on both sides of the comparison.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "decode_vin.h"
#include "every_rule_row_cases.h"
#include "reference_decode.h"
#include "shown_text.h"

namespace {

using fendral::FieldText;
using fendral::ShownText;
using fendral::every_rule_row::Field;
using fendral::fuzz::ReferenceDecode;
using fendral::fuzz::ReferenceRecord;

[[noreturn]] void Fail(const std::string& what, std::string_view entry, std::string_view got,
                       std::string_view want) {
  std::fprintf(stderr, "decode_vin_fuzzer: %s, entry \"%s\": \"%s\", not \"%s\"\n", what.c_str(),
               ShownText(entry).c_str(), ShownText(got).c_str(), ShownText(want).c_str());
  std::abort();
}

std::string_view FieldOf(const ReferenceRecord& record, Field field) {
  switch (field) {
    case Field::kMake: return record.make;
    case Field::kModel: return record.model;
    case Field::kBodyStyle: return record.bodyStyle;
    case Field::kEngine: return record.engine;
    case Field::kModelYear: return record.modelYear;
    case Field::kAssemblyPlant: return record.assemblyPlant;
  }
  return {};
}

// A text as a writer takes it: FieldText::kReadable bytes copied at once (AddressSanitizer
// checks they may be read), the text ending at its NUL.
void Check(const char* field, std::string_view entry, const FieldText& got,
           std::string_view want) {
  std::array<char, FieldText::kReadable> copy;
  std::memcpy(copy.data(), got.c_str(), copy.size());
  if (got.view() != want) Fail(field, entry, got.view(), want);
  if (copy[got.size()] != '\0') {
    Fail(std::string(field) + ", not ended by a NUL", entry, got.view(), want);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const auto& ruleSet : fendral::every_rule_row::kEveryRow) {
    for (const auto& row : ruleSet.rows) {
      const std::string_view got = FieldOf(ReferenceDecode(row.entry), ruleSet.field);
      if (got != row.want) {
        Fail("the rules' row \"" + std::string(row.row) + '"', row.entry, got, row.want);
      }
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view entry(reinterpret_cast<const char*>(data), size);
  const fendral::DecodedVehicle got = fendral::DecodeVin(fendral::VinEntry(entry));
  const ReferenceRecord want = ReferenceDecode(entry);
  Check("make", entry, got.make, want.make);
  Check("model", entry, got.model, want.model);
  Check("bodyStyle", entry, got.bodyStyle, want.bodyStyle);
  Check("engine", entry, got.engine, want.engine);
  Check("modelYear", entry, got.modelYear, want.modelYear);
  Check("assemblyPlant", entry, got.assemblyPlant, want.assemblyPlant);
  if (got.sequence.view() != want.sequence) {
    Fail("sequence", entry, got.sequence.view(), want.sequence);
  }
  return 0;
}
