#pragma once
// vindecode's command line: its options, their parsing and the texts of --help and --version.

#include <cstdint>
#include <string_view>

#include "entry_reader.h"
#include "program_version.h"
#include "record_writer.h"

namespace fendral::cli {

/// How a run decodes and writes, as the options set it.
struct Options {
  lists::Format format = lists::Format::kText;
  lists::EntryMode mode = lists::EntryMode::kNormalised;
  lists::CsvFormulas csvFormulas = lists::CsvFormulas::kGuarded;
  lists::AdviceColumns advice;  ///< --suggest, --check, --duplicates, --explain
  bool strict = false;   ///< --strict: a VIN that is not ok makes the exit status 3
  /// --column: the header's name or the 1-based number (all digits) of the column of CSV input
  /// to decode; empty where input is one VIN per line.
  std::string_view column;
  /// --jobs: threads to decode a regular file on; 0 where not given (DefaultJobs then).
  unsigned jobs = 0;
};

/// --strict's tally: the VINs checked, and how many of them were not ok.
struct StrictTally {
  std::uint64_t checked = 0;
  std::uint64_t notOk = 0;
  void Add(const StrictTally& other) {
    checked += other.checked;
    notOk += other.notOk;
  }
};

/// The most --jobs takes.
inline constexpr unsigned kMaxJobs = 256;

/// What the command line asks for.
enum class Request { kDecode, kHelp, kVersion, kUsageError };

/// A parsed command line. Nothing in it owns memory: it points into argv and at constants,
/// so that parsing and reporting a usage error allocate nothing.
struct CommandLine {
  Request request = Request::kDecode;
  Options options;
  /// For kDecode: argv's index of the first VIN (operands come after the options once parsed,
  /// as getopt_long reorders them), or argc where there is none.
  int firstVin = 0;
  /// For kUsageError: what is wrong, then what it is about, as `shortOption` (a letter, shown
  /// after a dash) where that is not 0, else `argument` (from argv, to be shown escaped).
  std::string_view problem;
  std::string_view argument;
  char shortOption = 0;
  /// For kUsageError on an unknown long option: the name of the option it is nearest to, one
  /// or two slips of a key away (a letter left out, added, changed or two swapped); else empty.
  std::string_view meant;
};

/// Parses the options of `argv` with getopt_long: GNU style, so long options may be cut to any
/// unambiguous prefix, short ones clustered, and options and VINs mixed ("--" ends the options;
/// "-" is a VIN that stands for standard input). Reorders argv as getopt_long does. Starts
/// getopt's scan afresh, so it may be called again on another argv; not for two threads.
CommandLine ParseCommandLine(int argc, char** argv);

/// The text of --help in pieces, to be written one after the other: it is made of constants
/// and the entry length written into `digits`, so that showing it allocates nothing.
struct HelpPieces {
  char digits[8];
  std::string_view pieces[5];
};
void MakeHelp(HelpPieces& help);

/// The name the program goes by in its messages and its first line of --version.
inline constexpr std::string_view kProgramName = "vindecode";

/// The text of --version in pieces, to be written one after the other: the name and version
/// on the first line, which scripts read, then the copyright and the licence.
inline constexpr std::string_view kVersionPieces[] = {kProgramName, " ", kProgramVersion, "\n",
                                                      kCopyrightNotice};

}  // namespace fendral::cli
