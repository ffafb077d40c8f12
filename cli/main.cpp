// vindecode: decodes VINs given as arguments or read line by line from standard input.
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "csv_reader.h"
#include "decode_vin.h"
#include "entry_reader.h"
#include "file_jobs.h"
#include "input_messages.h"
#include "input_start.h"
#include "options.h"
#include "output_buffer.h"
#include "posix_io.h"
#include "record_advice.h"
#include "record_writer.h"
#include "regular_input.h"
#include "shown_text.h"
#include "vin_advice.h"
#include "vin_entry.h"

namespace fendral::cli {

using namespace fendral::lists;
namespace {

enum ExitStatus : int {
  kExitSuccess = 0,
  // Input could not be read, or not cleanly (a CSV row broken by a quote), output could not
  // be written or memory ran out.
  kExitFailure = 1,
  kExitUsage = 2,
  kExitNotOk = 3,  // --strict: the check found a VIN not ok
};

// A message on standard error, in one line. Nothing is allocated on the way: it may be that no
// memory is left, and then even an exception could find no room to be thrown. `argument`, from
// the command line, is shown escaped so that no byte of it reaches the terminal raw.
void Message(std::string_view text, std::string_view argument = {}) {
  char line[512];
  std::size_t used = 0;
  const auto put = [&](std::string_view bytes) {
    if (sizeof line - used < bytes.size()) {
      std::fwrite(line, 1, used, stderr);
      used = 0;
      if (bytes.size() > sizeof line) {
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        return;
      }
    }
    bytes.copy(line + used, bytes.size());
    used += bytes.size();
  };
  put(kProgramName);
  put(": ");
  put(text);
  while (!argument.empty()) {
    const ShownPiece piece = ShowFirst(argument);
    put(piece.view());
    argument.remove_prefix(piece.taken);
  }
  put("\n");
  std::fwrite(line, 1, used, stderr);
}

// A slip on the command line: what is wrong, the option likely meant where there is one, and
// where to read what the options are.
int UsageError(const CommandLine& line) {
  if (line.shortOption != 0) {
    const char option[] = {'-', line.shortOption};
    Message(line.problem, {option, sizeof option});
  } else {
    Message(line.problem, line.argument);
  }
  if (!line.meant.empty()) {
    char meant[64];
    const int length = std::snprintf(meant, sizeof meant, "did you mean '--%.*s'?",
                                     static_cast<int>(line.meant.size()), line.meant.data());
    Message({meant, static_cast<std::size_t>(std::clamp(length, 0, int(sizeof meant - 1)))});
  }
  std::fprintf(stderr, "Try '%.*s --help' for more information.\n",
               static_cast<int>(kProgramName.size()), kProgramName.data());
  return kExitUsage;
}

// --help and --version: the text, and a failure to write it said as any other.
int PrintText(std::span<const std::string_view> pieces) {
  for (const std::string_view piece : pieces) {
    if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) break;
  }
  if (std::ferror(stdout) || std::fflush(stdout) != 0) {
    Message("standard output: ", std::strerror(errno));
    return kExitFailure;
  }
  return kExitSuccess;
}

int PrintHelp() {
  HelpPieces help;
  MakeHelp(help);
  return PrintText(help.pieces);
}

// --jobs when not given: the cores this process may run on, where standard output is neither
// a pipe nor a terminal (a pipe's reader or a person sets the pace there, and one thread keeps
// up with either); standard input that is no regular file is decoded by one in any case.
unsigned DefaultJobs() {
#if defined(__linux__)
  const DescriptorKind out = DescriptorKindOf(STDOUT_FILENO);
  if (out == DescriptorKind::kPipe || out == DescriptorKind::kTerminal) return 1;
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return static_cast<unsigned>(std::min(CPU_COUNT(&cores), static_cast<int>(kMaxJobs)));
#else
  return 1;
#endif
}

// The run's output, and what to do when it fails.
class Run {
 public:
  explicit Run(const Options& options)
      : options_(options),
        text_(options.mode == EntryMode::kNormalised ? InputText::kUtf8 : InputText::kWindows1252),
        sink_(STDOUT_FILENO),
        out_(sink_, sink_.BufferSize()),
        writer_(options.format, out_, options.csvFormulas, options.advice),
        chunk_(AllocateBuffer(kChunkSize)),
        advised_(options.advice.suggestion || options.advice.check ||
                 options.advice.duplicateOf || options.advice.explanation || options.strict),
        jobs_(options.jobs != 0 ? options.jobs : DefaultJobs()) {}

  /// False where the memory a run needs could not be had; else writes what precedes the
  /// records (for CSV input, that waits for its header row).
  bool Start() {
    if (!out_.HasBuffer() || chunk_ == nullptr) return false;
    if (options_.column.empty()) writer_.Begin();
    return true;
  }

  void DecodeArgument(const char* argument) {
    SayIfAFile(argument);
    ++lines_;
    EntryBuilder builder = Builder();
    builder.Add(argument);
    const std::string_view entry = builder.Finish();
    SayReplaced(builder.FirstReplaced(), false, lines_);
    if (!entry.empty()) Decode(writer_, tally_, entry, builder.Pasted(), lines_, nullptr);
  }

  /// Reads standard input to its end, decoding each line (or CSV row) as soon as it has
  /// arrived. Input that cannot be read is reported and the run goes on with the next VIN, as
  /// cat goes on with the next file; returns false only once output has failed, after which
  /// nothing more can be written, or where CSV input lacks the column asked for.
  bool DecodeStandardInput() {
    // vindecode <f >>f: decoding it would read back its own records until the disk was full.
    if (ReadsBackItsOutput(STDIN_FILENO, STDOUT_FILENO)) {
      InputFailed("input file is output file");
      return true;
    }
    if (!options_.column.empty()) {
      CsvReader reader;
      auto row = [&](const InputRow& input) { DecodeRow(input, reader.Rows()); };
      const bool read = ReadStandardInput([&](std::string_view bytes) { reader.Feed(bytes, row); });
      if (read) reader.Finish(row);
      if (read && !headerSeen_) {
        columnMissing_ = true;
        Message("--column: the input has no header row to name column ", options_.column);
      }
      SayIfCut();
      return out_.Flush() && !columnMissing_;
    }
#if defined(__linux__)
    // --duplicates numbers each record by an earlier one: that takes the records in order.
    if (jobs_ > 1 && !options_.advice.duplicateOf) {
      if (std::optional<RegularInput> input = RegularInput::Of(STDIN_FILENO)) {
        if (DecodeOnThreads(*input)) return out_.Flush();
      }
    }
#endif
    DecodeLines([&](EntryReader& reader, auto& decode) {
      if (ReadStandardInput([&](std::string_view bytes) { reader.Feed(bytes, decode); })) {
        reader.Finish(decode);
      }
    });
    SayIfCut();
    return out_.Flush();
  }

  /// Writes out the rest and gives the exit status.
  int Finish() {
    if (!out_.Flush()) {
      // With SIGPIPE at its default a reader that went away has ended the run already; where
      // the caller ignores SIGPIPE, the failed write is an error as any other, as in cat.
      // Windows has no SIGPIPE: there it is always said so.
      Message("standard output: ", std::strerror(sink_.error()));
      return kExitFailure;
    }
    if (columnMissing_) return kExitUsage;
    SayHowManyNotOk();
    if (inputFailed_) return kExitFailure;
    return tally_.notOk != 0 ? kExitNotOk : kExitSuccess;
  }

 private:
  // Decodes lines one after the other as `feed(EntryReader&, decode)` hands them to the reader,
  // numbering them on from the lines before.
  template <typename Feed>
  void DecodeLines(Feed&& feed) {
    EntryReader reader(options_.mode, text_);
    if (options_.advice.suggestion) reader.KeepPasted();
    const std::uint64_t before = lines_;
    auto decode = [&](std::string_view entry) {
      lines_ = before + reader.Lines();
      SayReplaced(reader.FirstReplaced(), false, lines_);
      Decode(writer_, tally_, entry, reader.Pasted(), lines_, nullptr);
    };
    feed(reader, decode);
    lines_ = before + reader.Lines();
  }

  // Reads standard input in chunks, handing each to `feed` (what follows a UTF-8 byte-order
  // mark, unless --raw), until its end, a failure to read it, or a failure to write: whatever
  // is decoded goes out before waiting for more, so a pipe sees each line's record as soon as
  // the line has come in. True where it reached the end with the rest still to be fed. A
  // regular file is read up to the size it has now (regular_input.h says why); one found to
  // end short of it is said once what was read of it has been decoded (SayIfCut).
  template <typename Feed>
  bool ReadStandardInput(Feed&& feed) {
    InputStart start;
    const bool raw = options_.mode == EntryMode::kRaw;
    std::optional<std::uint64_t> left = RegularFileLeft(STDIN_FILENO);
    for (;;) {
      if (!out_.Flush() || columnMissing_) return false;
      const std::size_t wanted = left ? std::size_t(std::min<std::uint64_t>(*left, kChunkSize))
                                      : kChunkSize;
      if (wanted == 0) break;
      const auto got = ReadSome(STDIN_FILENO, chunk_.get(), wanted);
      if (got < 0) {
        if (errno == EINTR || WaitIfNotReady(STDIN_FILENO, errno, false)) continue;
        InputFailed(std::strerror(errno));
        break;  // what the lines read so far hold is still decoded
      }
      if (got == 0) {
        inputCut_ = left.has_value();
        break;
      }
      if (left) *left -= static_cast<std::uint64_t>(got);
      const std::string_view bytes(chunk_.get(), static_cast<std::size_t>(got));
      if (raw) {
        feed(bytes);
        continue;
      }
      start.Feed(bytes, feed);
      if (start.kind() == InputStartKind::kUtf16) {
        InputFailed(kUtf16Refused);
        return false;
      }
    }
    if (!raw) start.Finish(feed);
    return true;
  }

#if defined(__linux__)
  // Standard input as a regular file, decoded on up to jobs_ threads. False, with nothing
  // read, where there was no memory for the threads' buffers: the file is then read as a
  // stream, the usual way.
  bool DecodeOnThreads(RegularInput& input) {
    if (options_.mode != EntryMode::kRaw) {
      char head[3];
      int error = 0;
      const std::size_t got = input.ReadAt(0, head, sizeof head, error);
      InputStart start;
      std::size_t passed = 0;
      const auto pass = [&](std::string_view piece) { passed += piece.size(); };
      start.Feed({head, got}, pass);
      start.Finish(pass);
      if (start.kind() == InputStartKind::kUtf16) {
        input.Finish(input.size());
        InputFailed(kUtf16Refused);
        return true;
      }
      input.Skip(got - passed);  // a byte-order mark
    }
    if (!out_.Flush()) return true;  // what came before goes first
    JobsRun run(*this);
    InputCut cut;
    if (!FileJobs(run, options_, text_, jobs_).Decode(input, sink_, writer_, lines_, tally_, cut)) {
      return false;
    }
    input.Finish(cut.cut ? cut.at : input.size());
    if (cut.cut) InputFailed(cut.error != 0 ? std::strerror(cut.error) : kInputTruncated);
    return true;
  }

  // What the threads of FileJobs ask of the run: a decode with no --duplicates, which FileJobs
  // is not used for, and so with no state shared between them.
  class JobsRun final : public FileJobsRun {
   public:
    explicit JobsRun(Run& run) : run_(run) {}
    void DecodeEntry(RecordWriter& writer, StrictTally& tally, std::string_view entry,
                     std::string_view pasted) override {
      run_.Decode(writer, tally, entry, pasted, 0, nullptr);
    }
    void SayReplaced(const platform::core::DecodedByte& replaced, std::uint64_t line) override {
      run_.SayReplaced(replaced, false, line);
    }

   private:
    Run& run_;
  };
#endif

  // A builder of entries for this run: with the text as pasted kept where --suggest reads it.
  EntryBuilder Builder() const {
    EntryBuilder builder(options_.mode, text_);
    if (options_.advice.suggestion) builder.KeepPasted();
    return builder;
  }

  // Decodes an entry into `writer`, `pasted` its text as pasted (EntryBuilder::Pasted) for
  // --suggest, counted in `tally` where --strict checks it. Safe on several threads at once
  // with writers and tallies of their own, but for --duplicates.
  void Decode(RecordWriter& writer, StrictTally& tally, std::string_view entry,
              std::string_view pasted, std::uint64_t number, const InputRow* input) {
    if (!advised_ && input == nullptr) {
      writer.Write(entry, DecodeVinCombinations(VinEntry(entry)));
      return;
    }
    const DecodedVehicle vehicle = DecodeVin(VinEntry(entry));
    RecordAdvice advice;
    const AdviceColumns& asked = options_.advice;
    if (asked.suggestion) {
      if (std::optional<VinSuggestion> suggestion = SuggestPastedVin(pasted)) {
        advice.suggestion = std::move(suggestion->vin);
        advice.suggestionChanges = std::move(suggestion->changes);
      }
    }
    if (asked.check || options_.strict) {
      VinCheck check = CheckVin(entry);
      if (options_.strict) {
        ++tally.checked;
        tally.notOk += check.ok() ? 0 : 1;
      }
      if (asked.check) {
        for (VinProblem& problem : check.problems) advice.problems.push_back(std::move(problem.text));
      }
    }
    if (asked.explanation) advice.explanation = ExplanationColumns(entry);
    if (asked.duplicateOf) {
      advice.duplicateOf = carsSeen_.EarlierWithTheSameCar(
          advice.suggestion ? DecodeVin(VinEntry(*advice.suggestion)) : vehicle, number);
    }
    writer.Write(entry, vehicle, advice, input);
  }

  // --column: a row of CSV input. The first is the header, which names the column.
  void DecodeRow(const InputRow& input, std::uint64_t number) {
    if (input.fault != CsvFault::kNone) {
      Message(CsvFaultMessage(input.fault, number));
      inputFailed_ = true;
    }
    if (!headerSeen_) {
      headerSeen_ = true;
      if (!FindColumn(input)) return;
      writer_.Begin(input);
      return;
    }
    if (columnMissing_) return;
    if (input.fault != CsvFault::kNone) {  // its cells may not be where the header says
      writer_.WriteUndecoded(input);
      return;
    }
    EntryBuilder builder = Builder();
    if (column_ < input.cells.size()) builder.Add(input.cells[column_]);
    const std::string_view entry = builder.Finish();
    SayReplaced(builder.FirstReplaced(), true, number);
    if (entry.empty()) {
      writer_.WriteUndecoded(input);
    } else {
      Decode(writer_, tally_, entry, builder.Pasted(), number, &input);
    }
  }

  // The column that --column names in `header`: a number from 1, or the first cell that
  // equals the name, blanks at its ends and the case of a to z aside.
  bool FindColumn(const InputRow& header) {
    const std::string_view wanted = options_.column;
    if (wanted.find_first_not_of("0123456789") == std::string_view::npos) {
      std::size_t number = 0;  // stops growing once past the header: no overflow, however long
      for (const char digit : wanted) {
        number = number > header.cells.size() ? number : number * 10 + std::size_t(digit - '0');
      }
      if (number <= header.cells.size()) {
        column_ = number - 1;
        return true;
      }
      columnMissing_ = true;
      const std::size_t columns = header.cells.size();
      Message("--column: the header row has " + std::to_string(columns) +
                  (columns == 1 ? " column, no column " : " columns, no column "),
              wanted);
      return false;
    }
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < header.cells.size(); ++i) {
      std::string_view name = header.cells[i];
      name.remove_prefix(std::min(name.find_first_not_of(" \t"), name.size()));
      name.remove_suffix(name.size() - (name.find_last_not_of(" \t") + 1));
      if (std::equal(name.begin(), name.end(), wanted.begin(), wanted.end(),
                     [&](char a, char b) { return lower(a) == lower(b); })) {
        column_ = i;
        return true;
      }
    }
    columnMissing_ = true;
    Message("--column: the header row has no column named ", wanted);
    return false;
  }

  void SayReplaced(const platform::core::DecodedByte& replaced, bool rows, std::uint64_t number) {
    if (replaced.replaced == platform::core::DecodedByte::Replaced::kNothing) return;
    Message(ReplacedMessage(replaced, rows, number));
  }

  // `vindecode vins.txt` decodes the name as a VIN, as it always has and as scripts may rely
  // on; where that name is a file's, the person likely meant to read it.
  static void SayIfAFile(const char* argument) {
    struct stat status {};
    if (stat(argument, &status) != 0 || !S_ISREG(status.st_mode)) return;
    Message("an argument that names a file is decoded as a VIN; for the VINs in the file, run: "
            "vindecode < ",
            argument);
  }

  // --strict, once every record is out: how many VINs the status 3 stands for.
  void SayHowManyNotOk() {
    if (tally_.notOk == 0) return;
    char line[96];
    std::snprintf(line, sizeof line, "%llu of %llu VIN%s %s not ok",
                  static_cast<unsigned long long>(tally_.notOk),
                  static_cast<unsigned long long>(tally_.checked), tally_.checked == 1 ? "" : "s",
                  tally_.notOk == 1 ? "is" : "are");
    Message(line);
  }

  void InputFailed(const char* why) {
    Message("standard input: ", why);
    inputFailed_ = true;
  }

  // A regular file found to end short of the size it had when reading began.
  void SayIfCut() {
    if (inputCut_) InputFailed(kInputTruncated);
    inputCut_ = false;
  }

  static constexpr std::size_t kChunkSize = 256 * 1024;
  static constexpr const char* kUtf16Refused =
      "UTF-16 text is not read; convert it to UTF-8 first, as with iconv -f UTF-16 -t UTF-8";

  Options options_;
  InputText text_;
  DescriptorSink sink_;
  OutputBuffer out_;
  RecordWriter writer_;
  BufferMemory chunk_;
  bool advised_;
  unsigned jobs_;
  bool inputFailed_ = false;
  bool inputCut_ = false;  // by ReadStandardInput, till SayIfCut
  StrictTally tally_;  // stays empty without --strict
  std::uint64_t lines_ = 0;  // VIN arguments and lines of standard input so far
  CarsSeen carsSeen_;
  bool headerSeen_ = false;
  bool columnMissing_ = false;
  std::size_t column_ = 0;
};

int Main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  switch (line.request) {
    case Request::kHelp: return PrintHelp();
    case Request::kVersion: return PrintText(kVersionPieces);
    case Request::kUsageError: return UsageError(line);
    case Request::kDecode: break;
  }

  Run run(line.options);
  if (!run.Start()) {
    Message("out of memory");
    return kExitFailure;
  }
  if (line.firstVin == argc) {
    run.DecodeStandardInput();
  } else {
    for (int i = line.firstVin; i < argc; ++i) {
      if (std::string_view(argv[i]) == "-") {
        if (!run.DecodeStandardInput()) break;
      } else {
        run.DecodeArgument(argv[i]);
      }
    }
  }
  return run.Finish();
}

}  // namespace
}  // namespace fendral::cli

int main(int argc, char** argv) {
  // SIGPIPE is left as the caller set it, as the GNU core utilities leave it: at its default
  // a reader that goes away ends the run at once; ignored, the write fails and says so.
#if defined(_WIN32)
  // Bytes in and out as they are: no CR added before LF, none taken away.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  try {
    return fendral::cli::Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // Nothing after the start asks for memory, and a message asks for none; this holds only
    // should something come to.
    fendral::cli::Message("out of memory");
    return fendral::cli::kExitFailure;
  }
}
