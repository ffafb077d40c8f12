/*
 * Hands out the six rule tables, whose types differ with their sizes, as one view type that
 * callers can walk row by row.
 */
#include "rule_sets.h"

#include "engine_rules.h"
#include "model_rules.h"
#include "vehicle_rules.h"

namespace fendral {

// The view points into the table and copies no rows, so the table must outlive it.
RuleTableView MakeRuleRows() { return RuleTableView(rules::kMakeRules); }
RuleTableView ModelRuleRows() { return RuleTableView(rules::kModelRules); }
RuleTableView BodyStyleRuleRows() { return RuleTableView(rules::kBodyStyleRules); }
RuleTableView EngineRuleRows() { return RuleTableView(rules::kEngineRules); }
RuleTableView YearRuleRows() { return RuleTableView(rules::kYearRules); }
RuleTableView PlantRuleRows() { return RuleTableView(rules::kPlantRules); }

}  // namespace fendral
