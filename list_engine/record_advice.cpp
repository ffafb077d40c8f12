#include "record_advice.h"

#include <utility>

#include "vin_advice.h"

namespace fendral::lists {

decltype(RecordAdvice::explanation) ExplanationColumns(std::string_view entry) {
  decltype(RecordAdvice::explanation) columns;
  for (const LineExplanation& line : ExplainVin(entry)) {
    std::string& text = columns[static_cast<std::size_t>(line.line)];
    if (!line.positions.empty()) {
      const bool several = line.positions.find_first_not_of("0123456789") != std::string::npos;
      text = (several ? "positions " : "position ") + line.positions + ": ";
    }
    text += line.reading;
  }
  return columns;
}

std::uint64_t CarsSeen::EarlierWithTheSameCar(const DecodedVehicle& vehicle, std::uint64_t number) {
  for (const VinLine line : {VinLine::kModelYear, VinLine::kAssemblyPlant, VinLine::kSequence}) {
    if (!LineKnown(vehicle, line)) return 0;
  }
  std::string key(vehicle.modelYear.view());
  key += '\n';
  key += vehicle.assemblyPlant.view();
  key += '\n';
  key += vehicle.sequence.view();
  const auto [first, inserted] = first_.try_emplace(std::move(key), number);
  return inserted ? 0 : first->second;
}

}  // namespace fendral::lists
