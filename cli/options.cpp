#include "options.h"

#include <getopt.h>

#include <charconv>
#include <iterator>
#include <optional>

#include "vin_entry.h"

namespace fendral::cli {
namespace {

enum LongOnly { kRaw = 256, kCsvRaw, kVersionOption };
constexpr option kLongOptions[] = {
    {"format", required_argument, nullptr, 'f'},
    {"raw", no_argument, nullptr, kRaw},
    {"csv-raw", no_argument, nullptr, kCsvRaw},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};
// ':' first: getopt_long tells a missing value from an unknown option.
constexpr char kShortOptions[] = ":f:h";

std::string_view LongName(int value) {
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && o.val == value) return o.name;
  }
  return {};
}

CommandLine UsageError(std::string_view problem, std::string_view argument, char shortOption = 0) {
  CommandLine line;
  line.request = Request::kUsageError;
  line.problem = problem;
  line.argument = argument;
  line.shortOption = shortOption;
  return line;
}

// getopt_long's '?': `word` is the argument it stopped in, `value` what it set optopt to: 0 for
// an unknown long option, a long option's own value where it was given a value it takes none
// of, and the letter of an unknown short option (whose word may be a cluster such as -xy).
CommandLine UnknownOption(std::string_view word, int value) {
  if (value == 0) return UsageError("unknown option: ", word);
  if (const std::string_view name = LongName(value); !name.empty()) {
    return UsageError("option takes no value: --", name);
  }
  return UsageError("unknown option: ", {}, static_cast<char>(value));
}

// getopt_long's ':': the option as it was written, a long one by its word.
CommandLine MissingValue(std::string_view word, int value) {
  if (word.starts_with("--")) return UsageError("option needs a value: ", word);
  return UsageError("option needs a value: ", {}, static_cast<char>(value));
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  optind = 0;  // glibc: 0 starts a new scan, its state of the last one forgotten
  opterr = 0;  // our own one-line messages, named as the program whatever argv[0] is
  for (;;) {
    const int option = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'f': {
        const std::optional<Format> format = ParseFormat(optarg);
        if (!format) return UsageError("unknown format (choose text, json or csv): ", optarg);
        line.options.format = *format;
        break;
      }
      case kRaw: line.options.mode = EntryMode::kRaw; break;
      case kCsvRaw: line.options.csvFormulas = CsvFormulas::kAsIs; break;
      case 'h': line.request = Request::kHelp; return line;
      case kVersionOption: line.request = Request::kVersion; return line;
      case ':': return MissingValue(argv[optind - 1], optopt);
      default: return UnknownOption(argv[optind - 1], optopt);
    }
  }
  line.firstVin = optind;
  return line;
}

void MakeHelp(HelpPieces& help) {
  const char* end =
      std::to_chars(std::begin(help.digits), std::end(help.digits), kVinEntryMaxLength).ptr;
  const std::string_view maxLength(help.digits, static_cast<std::size_t>(end - help.digits));
  help.pieces[0] =
      "Usage: vindecode [OPTION...] [VIN...]\n"
      "Decode 13-character VINs of 1966-1974 Plymouth, Dodge, Chrysler and Imperial cars.\n"
      "With no VIN, or where a VIN is -, read standard input, one VIN per line.\n"
      "\n"
      "Lines end in LF, CR LF or CR. Of each line or VIN argument, blanks and tabs at both\n"
      "ends are dropped, the letters a to z made upper case (no other byte changes), and\n"
      "at most the first ";
  help.pieces[1] = maxLength;
  help.pieces[2] =
      " characters kept, as many as the window reads.\n"
      "Empty lines are skipped.\n"
      "\n"
      "  -f, --format=FORMAT  output format: text (default), json (JSON Lines) or csv\n"
      "      --raw            keep each VIN's bytes as they are (only cut to ";
  help.pieces[3] = maxLength;
  help.pieces[4] =
      ")\n"
      "      --csv-raw        in CSV, write a VIN that begins with = + - @, a tab or a CR as\n"
      "                       it is; without this it gets a ' before it, so that a spreadsheet\n"
      "                       shows it as text rather than run it as a formula\n"
      "  -h, --help           show this help and exit\n"
      "      --version        show the version and exit\n"
      "      --               end the options: every argument after it is a VIN\n"
      "\n"
      "Example:\n"
      "  $ vindecode --format=csv RM23N0A123456\n"
      "  vin,modelYear,make,model,bodyStyle,engine,assemblyPlant,sequence\n"
      "  RM23N0A123456,1970,Belvedere,RoadRunner,2-door Hard Top,\"383 4bbl V8, RoadRunner, "
      "335HP\",\"Lynch Road, Detroit, MI\",023456\n"
      "\n"
      "Exit status: 0 on success, 1 if input could not be read, output could not be\n"
      "written or memory ran out, 2 on a usage error.\n";
}

}  // namespace fendral::cli
