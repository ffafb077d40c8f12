#include "output_buffer.h"

#include "posix_io.h"

#include <cerrno>

namespace fendral::cli {

bool OutputBuffer::Flush() {
  std::size_t done = 0;
  while (error_ == 0 && done < size_) {
    const auto written = WriteSome(fd_, buffer_.get() + done, size_ - done);
    if (written < 0) {
      if (errno == EINTR || WaitIfNotReady(fd_, errno, true)) continue;
      error_ = errno;
    } else {
      done += static_cast<std::size_t>(written);
    }
  }
  size_ = 0;
  return error_ == 0;
}

}  // namespace fendral::cli
