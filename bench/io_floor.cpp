// vindecode's own reading and writing with no decoding: reads standard input to its end in
// the chunks vindecode reads, and writes a given number of bytes through the output buffer
// vindecode writes with (so a pipe is grown and written as vindecode writes it), spread over
// the input as vindecode's records would be. What vindecode costs beyond this is its own work;
// the floors of the pipe and the disk themselves are measured beside it (dd bs=8k, cat).
//   io_floor OUTPUT_BYTES INPUT_BYTES < input > output
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "output_buffer.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::uint64_t outputBytes = std::strtoull(argv[1], nullptr, 10);
  const std::uint64_t inputBytes = std::strtoull(argv[2], nullptr, 10);
  constexpr std::size_t kChunk = 256 * 1024;  // as vindecode reads
  constexpr std::size_t kRecord = 4096;       // appended a piece at a time, as records are
  std::vector<char> in(kChunk);
  fendral::lists::OutputBuffer out(STDOUT_FILENO);
  if (!out.HasBuffer()) return 1;
  std::uint64_t read = 0, written = 0;
  const auto writeUpTo = [&](std::uint64_t target) {
    while (written < target) {
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(target - written, kRecord));
      char* at = out.Reserve(size);
      std::memset(at, 'x', size);
      out.Commit(at + size);
      written += size;
    }
  };
  for (ssize_t n; (n = ::read(STDIN_FILENO, in.data(), in.size())) > 0;) {
    read += static_cast<std::uint64_t>(n);
    writeUpTo(inputBytes == 0 ? 0 : outputBytes * read / inputBytes);
    if (!out.Flush()) return 1;  // vindecode writes out what a chunk gave before reading on
  }
  writeUpTo(outputBytes);
  return out.Flush() ? 0 : 1;
}
