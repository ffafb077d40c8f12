#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fendral::testing {

struct ProgramResult {
  int exitStatus = -1;      // the status it exited with, or -1 if it died by a signal
  int signal = 0;           // the signal that ended it, or 0
  std::string out;          // what it wrote to standard output
  std::string err;          // what it wrote to standard error
  long maxResidentKiB = 0;  // its peak resident memory
};

/// Runs `argv` (argv[0] a path) with `input` on its standard input, and collects its output.
/// `stdoutPath`, when given, is opened for writing as its standard output instead of a pipe.
/// `nonBlocking` hands it its standard input and output in non-blocking mode.
/// A program that does not end in time is killed with every process it started, and the
/// test fails.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input = {},
                         const char* stdoutPath = nullptr, bool nonBlocking = false);

/// A new folder in the temporary directory, named from `prefix` and made unique, so that runs
/// of the tests side by side (by other users among them) never share it; removed with all it
/// holds when this goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace fendral::testing
