// vindecode: decodes VINs given as arguments or read line by line from standard input.
#include <sys/stat.h>
#include <unistd.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <string_view>

#include "decode_vin.h"
#include "entry_reader.h"
#include "options.h"
#include "output_buffer.h"
#include "posix_io.h"
#include "record_writer.h"
#include "shown_text.h"
#include "vin_entry.h"

namespace fendral::cli {
namespace {

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitFailure = 1,  // input could not be read, output could not be written or memory ran out
  kExitUsage = 2,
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
  put("vindecode: ");
  put(text);
  while (!argument.empty()) {
    const ShownPiece piece = ShowFirst(argument);
    put(piece.view());
    argument.remove_prefix(piece.taken);
  }
  put("\n");
  std::fwrite(line, 1, used, stderr);
}

int UsageError(const CommandLine& line) {
  if (line.shortOption != 0) {
    const char option[] = {'-', line.shortOption};
    Message(line.problem, {option, sizeof option});
  } else {
    Message(line.problem, line.argument);
  }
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

// The run's output, and what to do when it fails.
class Run {
 public:
  explicit Run(const Options& options)
      : options_(options),
        out_(STDOUT_FILENO),
        writer_(options.format, out_, options.csvFormulas),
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

  /// Reads standard input to its end, decoding each line as soon as it has arrived. Input
  /// that cannot be read is reported and the run goes on with the next VIN, as cat goes on
  /// with the next file; returns false only once output has failed, after which nothing more
  /// can be written.
  bool DecodeStandardInput() {
    if (InputIsOutput()) {
      InputFailed("input file is output file");
      return true;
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
        InputFailed(std::strerror(errno));
        break;  // what the lines read so far hold is still decoded
      }
      if (got == 0) break;
      reader.Feed({chunk_.get(), static_cast<std::size_t>(got)}, decode);
    }
    reader.Finish(decode);
    return out_.Flush();
  }

  /// Writes out the rest and gives the exit status.
  int Finish() {
    if (!out_.Flush()) {
#if defined(_WIN32)
      // No SIGPIPE there to end the run when the reader goes away: a pipe's reader that stops
      // early is no error to report, though the status still says the output was cut.
      if (out_.error() == EPIPE) return kExitFailure;
#endif
      // With SIGPIPE at its default a reader that went away has ended the run already; where
      // the caller ignores SIGPIPE, the failed write is an error as any other, as in cat.
      Message("standard output: ", std::strerror(out_.error()));
      return kExitFailure;
    }
    return inputFailed_ ? kExitFailure : kExitSuccess;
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

  void InputFailed(const char* why) {
    Message("standard input: ", why);
    inputFailed_ = true;
  }

  static constexpr std::size_t kChunkSize = 256 * 1024;

  Options options_;
  OutputBuffer out_;
  RecordWriter writer_;
  BufferMemory chunk_;
  bool inputFailed_ = false;
};

int Main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  switch (line.request) {
    case Request::kHelp: return PrintHelp();
    case Request::kVersion: return PrintText({&kVersionText, 1});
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
