#include "entry_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fendral::cli {

void EntryBuilder::Add(std::string_view bytes) {
  if (mode_ == EntryMode::kRaw) {
    const std::size_t taken = std::min(bytes.size(), kMaxLength - size_);
    bytes.copy(chars_.data() + size_, taken);
    size_ += taken;
    return;
  }
  for (char c : bytes) {
    if (IsBlank(c)) {
      if (size_ == 0) continue;  // leading blanks are dropped
      if (size_ < kMaxLength) chars_[size_++] = c;
      continue;
    }
    if (size_ == kMaxLength) {
      textAfterKept_ = true;  // the kept blanks at the end are inside the entry after all
      return;                 // nothing further of the line can change the entry
    }
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    chars_[size_++] = c;
    sizeWithoutTrailingBlanks_ = size_;
  }
}

namespace {

// a to z made upper case in eight bytes at once, every other byte left as it is.
std::uint64_t UpperCase(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  const std::uint64_t low7 = bytes & (kOnes * 0x7F);
  // The top bit of each byte: set where its low seven bits are 'a' or more, then where they
  // are above 'z'; no byte carries into the next.
  const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');
  const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);
  const std::uint64_t lower = fromA & ~pastZ & ~bytes & (kOnes * 0x80);
  return bytes ^ (lower >> 2);  // 0x80 >> 2 is the bit between a and A
}

void CopyUpperCase(char* out, const char* in, std::size_t n) {
  const auto word = [&](std::size_t at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, in + at, sizeof bytes);
    bytes = UpperCase(bytes);
    std::memcpy(out + at, &bytes, sizeof bytes);
  };
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) {
      const char c = in[i];
      out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return;
  }
  for (std::size_t at = 0; at + 8 < n; at += 8) word(at);
  word(n - 8);  // overlapping the last word is harmless: the same bytes come out
}

}  // namespace

void EntryBuilder::AddWholeLine(std::string_view line) {
  if (mode_ == EntryMode::kRaw) {
    Add(line);
    return;
  }
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  // Cut inside the line, the kept part ends as it is: something other than a blank follows.
  // Written by hand for speed, as this is every line of a large run: eight bytes at a time.
  size_ = std::min(line.size(), kMaxLength);
  CopyUpperCase(chars_.data(), line.data(), size_);
  sizeWithoutTrailingBlanks_ = size_;
}

std::string_view EntryBuilder::Finish() {
  std::size_t length = size_;
  if (mode_ == EntryMode::kNormalised && !textAfterKept_) length = sizeWithoutTrailingBlanks_;
  size_ = 0;
  sizeWithoutTrailingBlanks_ = 0;
  textAfterKept_ = false;
  return {chars_.data(), length};
}

}  // namespace fendral::cli
