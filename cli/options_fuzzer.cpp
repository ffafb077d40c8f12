// vindecode's option parser on arbitrary command lines: the input's bytes, cut at each NUL, are
// the words after the program's name. The parser must never crash, and what it makes of the
// words must be what the help documents, as a plain walk over the words works it out here
// apart from getopt: GNU style, long options cut to any unambiguous prefix, short ones
// clustered, a value in the same word or the next, options and VINs mixed, "--" ending the
// options, --column taking no VIN argument. Each documented option appears in --help.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

namespace {

using fendral::cli::CommandLine;
using fendral::lists::CsvFormulas;
using fendral::lists::EntryMode;
using fendral::lists::Format;
using fendral::cli::Options;
using fendral::cli::Request;

// The documented long options, and whether each takes a value.
struct LongOption {
  std::string_view name;
  bool takesValue;
};
constexpr LongOption kDocumented[] = {
    {"format", true},   {"raw", false},     {"csv-raw", false}, {"suggest", false},
    {"check", false},   {"strict", false},  {"explain", false}, {"duplicates", false},
    {"column", true},   {"jobs", true},     {"help", false},    {"version", false}};

// What the command line should come to: the request, the options, the VINs in their order, and
// for a usage error its message (the problem and what it is about, as shown unescaped).
struct Expected {
  Request request = Request::kDecode;
  Options options;
  std::vector<std::string_view> vins;
  std::string message;
};

Expected UsageError(std::string_view problem, std::string_view about) {
  Expected expected;
  expected.request = Request::kUsageError;
  expected.message = std::string(problem) + std::string(about);
  return expected;
}

// A value for --format or -f, or nothing where it names no format.
bool SetFormat(std::string_view value, Options& options) {
  if (value == "text") {
    options.format = Format::kText;
  } else if (value == "json") {
    options.format = Format::kJson;
  } else if (value == "csv") {
    options.format = Format::kCsv;
  } else {
    return false;
  }
  return true;
}

// A value for --jobs or -j: decimal digits only (no sign, no blank), from 1 to the limit.
bool SetJobs(std::string_view value, Options& options) {
  if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  unsigned long long jobs = 0;
  for (const char digit : value) {
    jobs = jobs * 10 + static_cast<unsigned>(digit - '0');
    if (jobs > fendral::cli::kMaxJobs) return false;
  }
  if (jobs == 0) return false;
  options.jobs = static_cast<unsigned>(jobs);
  return true;
}

constexpr std::string_view kJobsProblem = "jobs must be a number from 1 to 256: ";

Expected Model(const std::vector<std::string_view>& words) {
  Expected expected;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word == "--") {
      expected.vins.insert(expected.vins.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           words.end());
      break;
    }
    if (word.size() < 2 || word[0] != '-') {
      expected.vins.push_back(word);
      continue;
    }
    if (word[1] == '-') {
      const std::string_view written = word.substr(2);
      const std::size_t equals = written.find('=');
      const std::string_view name = written.substr(0, equals);
      // No documented name is the start of another, so a prefix names one, several or none.
      const LongOption* named = nullptr;
      int matches = 0;
      for (const LongOption& o : kDocumented) {
        if (!name.empty() && o.name.starts_with(name)) {
          named = &o;
          ++matches;
        }
      }
      if (matches > 1) return UsageError("ambiguous option: ", word);
      if (named == nullptr) return UsageError("unknown option: ", word);
      if (!named->takesValue) {
        if (equals != std::string_view::npos) {
          return UsageError("option takes no value: --", named->name);
        }
        if (named->name == "raw") expected.options.mode = EntryMode::kRaw;
        if (named->name == "csv-raw") expected.options.csvFormulas = CsvFormulas::kAsIs;
        if (named->name == "suggest") expected.options.advice.suggestion = true;
        if (named->name == "check") expected.options.advice.check = true;
        if (named->name == "strict") expected.options.strict = true;
        if (named->name == "explain") expected.options.advice.explanation = true;
        if (named->name == "duplicates") expected.options.advice.duplicateOf = true;
        if (named->name == "help") expected.request = Request::kHelp;
        if (named->name == "version") expected.request = Request::kVersion;
        if (expected.request != Request::kDecode) return expected;
        continue;
      }
      std::string_view value;
      if (equals != std::string_view::npos) {
        value = written.substr(equals + 1);
      } else if (i + 1 < words.size()) {
        value = words[++i];
      } else {
        return UsageError("option needs a value: ", word);
      }
      if (named->name == "column") {
        if (value.find_first_not_of('0') == std::string_view::npos) {
          return UsageError("column must be a header's name or a number from 1: ", value);
        }
        expected.options.column = value;
        continue;
      }
      if (named->name == "jobs") {
        if (!SetJobs(value, expected.options)) return UsageError(kJobsProblem, value);
        continue;
      }
      if (!SetFormat(value, expected.options)) {
        return UsageError("unknown format (choose text, json or csv): ", value);
      }
      continue;
    }
    // A cluster of short options: -h, and -f or -j whose value is the rest of the word or the
    // next.
    for (std::size_t at = 1; at < word.size(); ++at) {
      const char letter = word[at];
      if (letter == 'h') {
        expected.request = Request::kHelp;
        return expected;
      }
      if (letter != 'f' && letter != 'j') {
        return UsageError("unknown option: ", std::string{'-', letter});
      }
      std::string_view value = word.substr(at + 1);
      if (value.empty()) {
        if (i + 1 == words.size()) return UsageError("option needs a value: ", std::string{'-', letter});
        value = words[++i];
      }
      if (letter == 'j') {
        if (!SetJobs(value, expected.options)) return UsageError(kJobsProblem, value);
        break;
      }
      if (!SetFormat(value, expected.options)) {
        return UsageError("unknown format (choose text, json or csv): ", value);
      }
      break;
    }
  }
  if (!expected.options.column.empty() && !expected.vins.empty()) {
    return UsageError("--column reads CSV from standard input, not VIN arguments: ",
                      expected.vins.front());
  }
  return expected;
}

std::string Message(const CommandLine& line) {
  std::string message(line.problem);
  if (line.shortOption != 0) return message + '-' + line.shortOption;
  return message + std::string(line.argument);
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unsetenv("POSIXLY_CORRECT");  // that would end the options at the first VIN
  fendral::cli::HelpPieces help;
  fendral::cli::MakeHelp(help);
  std::string text;
  for (const std::string_view piece : help.pieces) text += piece;
  for (const LongOption& o : kDocumented) {
    Check(text.find(std::string("--") + std::string(o.name) + (o.takesValue ? "=" : " ")) !=
          std::string::npos);
  }
  Check(text.find("-f, --format=") != std::string::npos);
  Check(text.find("-h, --help ") != std::string::npos);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMostWords = 16;
  std::vector<std::string> storage{"vindecode"};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at <= input.size() && storage.size() <= kMostWords;) {
    const std::size_t end = std::min(input.find('\0', at), input.size());
    storage.emplace_back(input.substr(at, end - at));
    at = end + 1;
  }
  const std::vector<std::string_view> words(storage.begin() + 1, storage.end());
  std::vector<char*> argv;
  for (std::string& word : storage) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  const Expected expected = Model(words);
  const CommandLine line = fendral::cli::ParseCommandLine(argc, argv.data());
  Check(line.request == expected.request);
  switch (line.request) {
    case Request::kUsageError: Check(Message(line) == expected.message); break;
    case Request::kDecode: {
      Check(line.options.format == expected.options.format);
      Check(line.options.mode == expected.options.mode);
      Check(line.options.csvFormulas == expected.options.csvFormulas);
      Check(line.options.advice.suggestion == expected.options.advice.suggestion);
      Check(line.options.advice.check == expected.options.advice.check);
      Check(line.options.advice.duplicateOf == expected.options.advice.duplicateOf);
      Check(line.options.advice.explanation == expected.options.advice.explanation);
      Check(line.options.strict == expected.options.strict);
      Check(line.options.column == expected.options.column);
      Check(line.options.jobs == expected.options.jobs);
      Check(line.firstVin >= 1 && line.firstVin <= argc);
      // getopt_long has moved the VINs behind the options, in their order.
      Check(static_cast<std::size_t>(argc - line.firstVin) == expected.vins.size());
      for (std::size_t i = 0; i < expected.vins.size(); ++i) {
        Check(argv[static_cast<std::size_t>(line.firstVin) + i] == expected.vins[i]);
      }
      break;
    }
    case Request::kHelp:
    case Request::kVersion: break;
  }
  return 0;
}
