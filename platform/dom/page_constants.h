// Numbers that a page's JavaScript must write and read as the C++ beside it does, handed over
// by name from one table in the WebAssembly, so that the C++ that defines them stays their one
// home and JavaScript spells none of them.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace web {

struct PageConstant {
  std::string_view group;
  std::string_view name;
  unsigned long long value;  // never negative: a table that gives a negative one does not compile
};

namespace page_constants_detail {

// Calls `put` with each piece of the JSON of `constants` in turn.
template <typename Put>
constexpr void WriteJson(std::span<const PageConstant> constants, Put put) {
  put("{");
  for (std::size_t i = 0; i < constants.size(); ++i) {
    const PageConstant& constant = constants[i];
    if (i == 0 || constant.group != constants[i - 1].group) {
      put(i == 0 ? "\"" : "},\"");
      put(constant.group);
      put("\":{\"");
    } else {
      put(",\"");
    }
    put(constant.name);
    put("\":");
    char digits[20] = {};
    int count = 0;
    for (unsigned long long rest = constant.value; count == 0 || rest != 0; rest /= 10) {
      digits[count++] = static_cast<char>('0' + rest % 10);
    }
    while (count > 0) put(std::string_view(&digits[--count], 1));
  }
  put("}}");
}

}  // namespace page_constants_detail

/// The table `constants` as JSON, for JSON.parse, NUL-terminated: an object for each run of one
/// group, named by it, with the run's values by name. Made as the program is compiled, so that
/// only the text goes into the WebAssembly; names are taken as they are (they need no escapes).
template <const auto& constants>
constexpr auto kPageConstantsJson = [] {
  using page_constants_detail::WriteJson;
  constexpr std::size_t size = [] {
    std::size_t total = 0;
    WriteJson(constants, [&](std::string_view piece) { total += piece.size(); });
    return total;
  }();
  std::array<char, size + 1> json{};
  std::size_t at = 0;
  WriteJson(constants, [&](std::string_view piece) {
    for (const char c : piece) json[at++] = c;
  });
  return json;
}();

}  // namespace web
