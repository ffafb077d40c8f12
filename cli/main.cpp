// vindecode: decodes VINs given as arguments or read line by line from standard input.
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "decode_vin.h"
#include "entry_reader.h"
#include "output_buffer.h"
#include "posix_io.h"
#include "record_writer.h"
#include "shown_text.h"
#include "vin_entry.h"

namespace fendral::cli {
namespace {

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitFailure = 1,  // input could not be read or output could not be written
  kExitUsage = 2,
};

constexpr std::string_view kVersion = "vindecode 2.01\n";
std::string Usage() {
  const std::string maxLength = std::to_string(kVinEntryMaxLength);
  return "Usage: vindecode [OPTION...] [VIN...]\n"
         "Decode 13-character VINs of 1966-1974 Plymouth, Dodge, Chrysler and Imperial cars.\n"
         "With no VIN, or where a VIN is -, read standard input, one VIN per line.\n"
         "\n"
         "Lines end in LF, CR LF or CR. Of each line or VIN argument, blanks and tabs at both\n"
         "ends are dropped, the letters a to z made upper case (no other byte changes), and\n"
         "at most the first " + maxLength + " characters kept, as many as the window reads.\n"
         "Empty lines are skipped.\n"
         "\n"
         "  -f, --format=FORMAT  output format: text (default), json (JSON Lines) or csv\n"
         "      --raw            keep each VIN's bytes as they are (only cut to " + maxLength + ")\n"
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
         "Exit status: 0 on success, 1 if input could not be read or output written,\n"
         "2 on a usage error.\n";
}

struct Options {
  Format format = Format::kText;
  EntryMode mode = EntryMode::kNormalised;
};

// `detail` may come from an argument: it is shown escaped, so that no byte of it reaches the
// terminal raw.
void Message(std::string_view text, std::string_view detail = {}) {
  const std::string shown = ShownText(detail);
  std::fprintf(stderr, "vindecode: %.*s%s\n", static_cast<int>(text.size()), text.data(),
               shown.c_str());
}

int UsageError(std::string_view text, std::string_view detail = {}) {
  Message(text, detail);
  return kExitUsage;
}

// --help and --version: the text, and a failure to write it said as any other.
int PrintText(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    Message("standard output: ", std::strerror(errno));
    return kExitFailure;
  }
  return kExitSuccess;
}

// The run's output, and what to do when it fails.
class Run {
 public:
  explicit Run(const Options& options)
      : options_(options),
        out_(STDOUT_FILENO),
        writer_(options.format, out_),
        chunk_(AllocateBuffer(kChunkSize)) {}

  /// False where the memory a run needs could not be had; else writes what precedes the
  /// records.
  bool Start() {
    if (!out_.HasBuffer() || chunk_ == nullptr) return false;
    writer_.Begin();
    return true;
  }

  void Decode(std::string_view entry) { writer_.Write(entry, DecodeVin(VinEntry(entry))); }

  void DecodeArgument(std::string_view argument) {
    EntryBuilder builder(options_.mode);
    for (const char c : argument) builder.Add(c);
    const std::string_view entry = builder.Finish();
    if (!entry.empty()) Decode(entry);
  }

  /// Reads standard input to its end, decoding each line as soon as it has arrived.
  bool DecodeStandardInput() {
    if (InputIsOutput()) {
      Message("standard input: ", "input file is output file");
      inputFailed_ = true;
      return false;
    }
    EntryReader reader(options_.mode);
    auto decode = [this](std::string_view entry) { Decode(entry); };
    for (;;) {
      // Whatever is decoded goes out before waiting for more, so a pipe sees each line's
      // record as soon as the line has come in.
      if (!out_.Flush()) return false;
      const auto got = ReadSome(STDIN_FILENO, chunk_.get(), kChunkSize);
      if (got < 0) {
        if (errno == EINTR || WaitIfNotReady(STDIN_FILENO, errno, false)) continue;
        Message("standard input: ", std::strerror(errno));
        inputFailed_ = true;
        return false;
      }
      if (got == 0) break;
      reader.Feed({chunk_.get(), static_cast<std::size_t>(got)}, decode);
    }
    reader.Finish(decode);
    return true;
  }

  /// Writes out the rest and gives the exit status.
  int Finish() {
    if (out_.Flush() && !inputFailed_) return kExitSuccess;
    // A reader that went away is no error to report; the status still says the output was cut.
    if (out_.error() != 0 && out_.error() != EPIPE) {
      Message("standard output: ", std::strerror(out_.error()));
    }
    return kExitFailure;
  }

 private:
  // Whether standard input is the file that standard output goes to, with more of it still to
  // read (vindecode <f >>f): decoding it would read back its own records until the disk was
  // full.
  static bool InputIsOutput() {
#if defined(_WIN32)
    return false;  // Windows' C run time gives files no inode number to compare
#else
    struct stat in{}, out{};
    if (fstat(STDIN_FILENO, &in) != 0 || fstat(STDOUT_FILENO, &out) != 0) return false;
    if (!S_ISREG(in.st_mode) || in.st_dev != out.st_dev || in.st_ino != out.st_ino) return false;
    return lseek(STDIN_FILENO, 0, SEEK_CUR) < in.st_size;
#endif
  }

  static constexpr std::size_t kChunkSize = 256 * 1024;

  Options options_;
  OutputBuffer out_;
  RecordWriter writer_;
  BufferMemory chunk_;
  bool inputFailed_ = false;
};

enum LongOnly { kRaw = 256, kVersionOption };
constexpr option kLongOptions[] = {
    {"format", required_argument, nullptr, 'f'},
    {"raw", no_argument, nullptr, kRaw},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};

const char* LongName(int value) {
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && o.val == value) return o.name;
  }
  return "";
}

// A short option as written: its letter after a dash.
std::string ShortOption(int letter) { return {'-', static_cast<char>(letter)}; }

// getopt_long's '?': `word` is the argument it stopped in, `value` what it set optopt to: 0 for
// an unknown long option, a long option's own value where it was given a value it takes none
// of, and the letter of an unknown short option (whose word may be a cluster such as -xy).
int UnknownOption(std::string_view word, int value) {
  if (value == 0) return UsageError("unknown option: ", word);
  if (const std::string_view name = LongName(value); !name.empty()) {
    return UsageError("option takes no value: --", name);
  }
  return UsageError("unknown option: ", ShortOption(value));
}

// getopt_long's ':': the option as it was written, a long one by its word.
int MissingValue(std::string_view word, int value) {
  if (word.starts_with("--")) return UsageError("option needs a value: ", word);
  return UsageError("option needs a value: ", ShortOption(value));
}

int Main(int argc, char** argv) {
  Options options;
  opterr = 0;  // our own one-line messages, named as the program whatever argv[0] is
  for (;;) {
    const int option = getopt_long(argc, argv, ":f:h", kLongOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'f': {
        const std::optional<Format> format = ParseFormat(optarg);
        if (!format) return UsageError("unknown format (choose text, json or csv): ", optarg);
        options.format = *format;
        break;
      }
      case kRaw: options.mode = EntryMode::kRaw; break;
      case 'h': return PrintText(Usage());
      case kVersionOption: return PrintText(kVersion);
      case ':': return MissingValue(argv[optind - 1], optopt);
      default: return UnknownOption(argv[optind - 1], optopt);
    }
  }

  Run run(options);
  if (!run.Start()) {
    Message("out of memory");
    return kExitFailure;
  }
  if (optind == argc) {
    run.DecodeStandardInput();
  } else {
    for (int i = optind; i < argc; ++i) {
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
#if defined(SIGPIPE)
  // A reader that goes away ends the run at once, as for any filter in a pipeline.
  std::signal(SIGPIPE, SIG_DFL);
#endif
#if defined(_WIN32)
  // Bytes in and out as they are: no CR added before LF, none taken away.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  try {
    return fendral::cli::Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // What is left to ask for after the start: the text of a message.
    fendral::cli::Message("out of memory");
    return fendral::cli::kExitFailure;
  }
}
