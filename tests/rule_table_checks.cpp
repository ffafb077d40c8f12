// Tables that must not compile: the build's tests compile this file once with each fault
// switched on, and expect the compiler to name it; with none it must compile.
#include <array>

#include "rule_table.h"

namespace fendral {

constexpr RuleTable kTable{
    {1, 6},
    std::to_array<Row<2>>({
        // pos 1  pos 6      text
        {"A", "12", "A 1 2"},
        {"A", kAnyOther, "A other"},
        {"B", "1", "B 1"},
#if defined(CHECK_LITERAL)
        {"c", "1", "lower case"},
#elif defined(CHECK_EMPTY_CELL)
        {"C", "", "no year"},
#elif defined(CHECK_TEXT_LENGTH)
        {"C", "1", "12345678901234567890123456789012345678901234567890"},  // 50
#elif defined(CHECK_DUPLICATE)
        {"B", "1", "B 1"},
#elif defined(CHECK_AFTER_ANY_OTHER)
        {"A", "3", "A 3"},
#elif defined(CHECK_SHADOWED)
        {"B", kAny, "B any"},
        {"B", "2", "B 2"},
#endif
    })};

#if defined(CHECK_POSITION)
constexpr RuleTable kBeyondTheRules{{8}, std::to_array<Row<1>>({{"1", "sequence"}})};
#endif

}  // namespace fendral
