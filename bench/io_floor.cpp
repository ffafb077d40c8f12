// The floor under vindecode's throughput: reads standard input to its end in the same chunks
// and writes a given number of bytes to standard output in the same buffer size, spread over
// the input as vindecode's records would be, doing nothing else.
//   io_floor OUTPUT_BYTES INPUT_BYTES < input > output
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::uint64_t outputBytes = std::strtoull(argv[1], nullptr, 10);
  const std::uint64_t inputBytes = std::strtoull(argv[2], nullptr, 10);
  constexpr std::size_t kChunk = 256 * 1024;
  std::vector<char> in(kChunk), out(kChunk, 'x');
  std::uint64_t read = 0, written = 0;
  const auto writeUpTo = [&](std::uint64_t target) {
    while (written + kChunk <= target || (target == outputBytes && written < target)) {
      const std::size_t size =
          static_cast<std::size_t>(target - written < kChunk ? target - written : kChunk);
      const ssize_t n = write(STDOUT_FILENO, out.data(), size);
      if (n <= 0) std::exit(1);
      written += static_cast<std::uint64_t>(n);
    }
  };
  for (ssize_t n; (n = ::read(STDIN_FILENO, in.data(), in.size())) > 0;) {
    read += static_cast<std::uint64_t>(n);
    // Output in proportion to the input read so far, as whole buffers.
    writeUpTo(inputBytes == 0 ? 0 : outputBytes * read / inputBytes / kChunk * kChunk);
  }
  writeUpTo(outputBytes);
  return 0;
}
