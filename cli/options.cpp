#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

#include "vin_entry.h"

namespace fendral::cli {

using namespace fendral::lists;
namespace {

enum LongOnly {
  kRaw = 256,
  kCsvRaw,
  kVersionOption,
  kSuggest,
  kCheck,
  kStrict,
  kExplain,
  kDuplicates,
  kColumn,
};
constexpr option kLongOptions[] = {
    {"format", required_argument, nullptr, 'f'},
    {"raw", no_argument, nullptr, kRaw},
    {"csv-raw", no_argument, nullptr, kCsvRaw},
    {"suggest", no_argument, nullptr, kSuggest},
    {"check", no_argument, nullptr, kCheck},
    {"strict", no_argument, nullptr, kStrict},
    {"explain", no_argument, nullptr, kExplain},
    {"duplicates", no_argument, nullptr, kDuplicates},
    {"column", required_argument, nullptr, kColumn},
    {"jobs", required_argument, nullptr, 'j'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};
// ':' first: getopt_long tells a missing value from an unknown option.
constexpr char kShortOptions[] = ":f:j:h";

constexpr std::string_view kJobsProblem = "jobs must be a number from 1 to 256: ";
static_assert(kMaxJobs == 256, "kJobsProblem names the limit");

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

// The slips that turn `typed` into `name`: letters left out, added or changed, and neighbours
// swapped (the optimal string alignment distance). Above kMostSlips it is kMostSlips + 1, and
// so is any word too long to be a slip for an option's name.
constexpr std::size_t kMostSlips = 2;
constexpr std::size_t kLongestName = 16;
std::size_t Slips(std::string_view typed, std::string_view name) {
  if (typed.size() > kLongestName + kMostSlips || name.size() > kLongestName) {
    return kMostSlips + 1;
  }
  // Three rows of the distance table: the one before last, the last and this one.
  std::size_t rows[3][kLongestName + 1];
  for (std::size_t j = 0; j <= name.size(); ++j) rows[1][j] = j;
  for (std::size_t i = 1; i <= typed.size(); ++i) {
    std::size_t* const row = rows[(i + 1) % 3];
    const std::size_t* const last = rows[i % 3];
    const std::size_t* const beforeLast = rows[(i + 2) % 3];
    row[0] = i;
    for (std::size_t j = 1; j <= name.size(); ++j) {
      const std::size_t changed = last[j - 1] + (typed[i - 1] == name[j - 1] ? 0 : 1);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, changed});
      if (i > 1 && j > 1 && typed[i - 1] == name[j - 2] && typed[i - 2] == name[j - 1]) {
        row[j] = std::min(row[j], beforeLast[j - 2] + 1);
      }
    }
  }
  return std::min(rows[(typed.size() + 1) % 3][name.size()], kMostSlips + 1);
}

// The long option that `typed` most likely stands for, where it is within kMostSlips of one and
// those slips are fewer than half the name's letters; else empty.
std::string_view NameMeant(std::string_view typed) {
  std::string_view meant;
  std::size_t fewest = kMostSlips + 1;
  for (const option& o : kLongOptions) {
    if (o.name == nullptr) continue;
    const std::string_view name = o.name;
    const std::size_t slips = Slips(typed, name);
    if (slips < fewest && slips * 2 < name.size()) {
      fewest = slips;
      meant = name;
    }
  }
  return meant;
}

// getopt_long's '?': `word` is the argument it stopped in, `value` what it set optopt to: 0 for
// an unknown long option, a long option's own value where it was given a value it takes none
// of, and the letter of an unknown short option (whose word may be a cluster such as -xy).
CommandLine UnknownOption(std::string_view word, int value) {
  if (value == 0) {
    // getopt_long says no more for a prefix of several names than for one of none.
    const std::string_view name = word.substr(2, word.find('=') - 2);
    int named = 0;
    for (const option& o : kLongOptions) {
      named += o.name != nullptr && !name.empty() && std::string_view(o.name).starts_with(name);
    }
    if (named > 1) return UsageError("ambiguous option: ", word);
    CommandLine line = UsageError("unknown option: ", word);
    line.meant = NameMeant(name);
    return line;
  }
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
      case kSuggest: line.options.advice.suggestion = true; break;
      case kCheck: line.options.advice.check = true; break;
      case kStrict: line.options.strict = true; break;
      case kExplain: line.options.advice.explanation = true; break;
      case kDuplicates: line.options.advice.duplicateOf = true; break;
      case kColumn: {
        const std::string_view column = optarg;
        if (column.empty() || column.find_first_not_of('0') == std::string_view::npos) {
          return UsageError("column must be a header's name or a number from 1: ", column);
        }
        line.options.column = column;
        break;
      }
      case 'j': {
        const std::string_view jobs = optarg;
        unsigned value = 0;
        const auto [end, error] = std::from_chars(jobs.data(), jobs.data() + jobs.size(), value);
        // from_chars takes no sign or blank, so digits alone are read.
        if (jobs.empty() || error != std::errc() || end != jobs.data() + jobs.size() ||
            value < 1 || value > kMaxJobs) {
          return UsageError(kJobsProblem, jobs);
        }
        line.options.jobs = value;
        break;
      }
      case 'h': line.request = Request::kHelp; return line;
      case kVersionOption: line.request = Request::kVersion; return line;
      case ':': return MissingValue(argv[optind - 1], optopt);
      default: return UnknownOption(argv[optind - 1], optopt);
    }
  }
  line.firstVin = optind;
  if (!line.options.column.empty() && optind < argc) {
    return UsageError("--column reads CSV from standard input, not VIN arguments: ", argv[optind]);
  }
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
      "An argument is a VIN even where it names a file: vindecode < FILE reads one.\n"
      "\n"
      "Lines end in LF, CR LF or CR. Of each line or VIN argument, blanks and tabs at both\n"
      "ends are dropped, the letters a to z made upper case (no other byte changes), and\n"
      "at most the first ";
  help.pieces[1] = maxLength;
  help.pieces[2] =
      " characters kept, as many as the window reads.\n"
      "Empty lines are skipped. Input is UTF-8, each character one place, and is read into\n"
      "the window's Windows-1252: a character that has no place there, or a byte that is\n"
      "not UTF-8, becomes ? as in the window, and a message names its line. A byte-order\n"
      "mark is dropped; UTF-16 input is refused (iconv -f UTF-16 -t UTF-8 converts it).\n"
      "VIN arguments and lines of standard input are numbered together from 1.\n"
      "\n"
      "  -f, --format=FORMAT  output format: text (default), json (JSON Lines) or csv;\n"
      "                       each is UTF-8, every character written as it was read\n"
      "      --raw            keep each VIN's bytes as they are (only cut to ";
  help.pieces[3] = maxLength;
  help.pieces[4] =
      "),\n"
      "                       with no UTF-8 reading and no byte-order mark dropped;\n"
      "                       each byte is written as its Windows-1252 character, the\n"
      "                       five it leaves undefined as the controls U+0081 and so on\n"
      "      --csv-raw        in CSV, write a VIN that begins with = + - @, a tab or a CR as\n"
      "                       it is; without this it gets a ' before it, so that a spreadsheet\n"
      "                       shows it as text rather than run it as a formula\n"
      "      --suggest        add a VIN to try where the line, read whole as pasted (its\n"
      "                       first 512 characters), reads better with a label (VIN:, VIN #:,\n"
      "                       Serial:, Vin No.) and separators or quotes dropped, as its one\n"
      "                       13-character word among others, or with O, I or Q read as 0, 1\n"
      "                       or 0, and what was changed (text: \"Did you mean:\" and \"Changes\n"
      "                       made:\" lines; JSON: \"suggestion\" and \"suggestionChanges\",\n"
      "                       null where there is none; CSV: suggestion, suggestionChanges)\n"
      "      --check          add the check: ok for a 13-character VIN whose every line is\n"
      "                       known, else what is wrong with it, such as a line read from\n"
      "                       an O where the digit 0 reads otherwise, or a fender tag's line\n"
      "                       (a \"Check:\" line, \"check\", a check column; JSON and CSV join\n"
      "                       the findings with \" | \")\n"
      "      --strict         exit with status 3 when any VIN is not ok (with or without\n"
      "                       --check), and say at the end how many are not ok\n"
      "      --duplicates     mark a VIN with the year, plant and sequence of an earlier one\n"
      "                       by that one's number (\"Duplicate of:\", \"duplicateOf\", a\n"
      "                       duplicateOf column): one car, or a fake; with --suggest, the\n"
      "                       VIN as read (the suggestion) is compared. Every such key seen\n"
      "                       is kept, so memory grows with the number of different keys\n"
      "      --explain        add where each line comes from and why a line is unknown (text:\n"
      "                       under each line; JSON: an \"explanation\" object; CSV: a column\n"
      "                       after the others for each line, such as engineExplanation)\n"
      "      --column=NAME|N  read standard input as CSV (RFC 4180) with a header row, and\n"
      "                       decode the column named NAME (case of a to z ignored) or the\n"
      "                       Nth; each record comes after its row's cells (text: labelled\n"
      "                       lines; JSON: an \"input\" object; CSV: the row's bytes as they\n"
      "                       came, a cell that begins a formula guarded as a VIN is). Rows\n"
      "                       are numbered from 1, the header row first; a row whose VIN\n"
      "                       cell is empty is written with nothing decoded. A row that a\n"
      "                       stray quote breaks is said, read to its line end with its\n"
      "                       quotes as text and written with nothing decoded; the rows\n"
      "                       after it are read as their own, and the status is 1\n"
      "  -j, --jobs=N         decode a regular file given as standard input on N threads\n"
      "                       (default: the cores available; 1 where input is not a regular\n"
      "                       file or output goes to a pipe or terminal); the output is the\n"
      "                       same whatever N, in the order of the input. --column and\n"
      "                       --duplicates decode on one. A regular file is read up to the\n"
      "                       size it had when reading began; one cut short meanwhile is\n"
      "                       read to where it ends, said, and the status is 1\n"
      "  -h, --help           show this help and exit\n"
      "      --version        show the version and exit\n"
      "      --               end the options: every argument after it is a VIN\n"
      "\n"
      "Examples:\n"
      "  $ vindecode --format=csv RM23N0A123456\n"
      "  vin,modelYear,make,model,bodyStyle,engine,assemblyPlant,sequence\n"
      "  RM23N0A123456,1970,Belvedere,RoadRunner,2-door Hard Top,\"383 4bbl V8, RoadRunner, "
      "335HP\",\"Lynch Road, Detroit, MI\",023456\n"
      "  $ vindecode --suggest RM23UOA174597 | grep 'Did you mean'\n"
      "  Did you mean:   RM23U0A174597\n"
      "  $ vindecode --check 2A4GM684X6R632476 | grep -A1 Check:\n"
      "  Check:          a 17-character VIN of a 1981 or later car\n"
      "                  it has 17 characters; a VIN of these cars has 13\n"
      "  $ vindecode --strict < vins.txt > /dev/null || echo 'some VINs need a look'\n"
      "  $ vindecode --duplicates --format=json < registry.txt | grep -v '\"duplicateOf\":null'\n"
      "  $ vindecode --explain RM23N0A123456 | sed -n 2,3p\n"
      "  Model year:     1970\n"
      "                  position 6: year code 0: 1970\n"
      "  $ vindecode --column=VIN --format=csv < registry.csv > decoded.csv\n"
      "  $ vindecode --jobs=8 --format=csv < registry.txt > decoded.csv\n"
      "\n"
      "Exit status: 0 on success, 1 if input could not be read (or a CSV row was\n"
      "broken by a quote), output could not be written or memory ran out, 2 on a usage\n"
      "error (a --column the header lacks included),\n"
      "3 with --strict when a VIN is not ok and nothing else failed.\n";
}

}  // namespace fendral::cli
