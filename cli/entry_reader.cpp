#include "entry_reader.h"

#include <algorithm>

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

void EntryBuilder::AddWholeLine(std::string_view line) {
  if (mode_ == EntryMode::kRaw) {
    Add(line);
    return;
  }
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  // Cut inside the line, the kept part ends as it is: something other than a blank follows.
  size_ = std::min(line.size(), kMaxLength);
  for (std::size_t i = 0; i < size_; ++i) {
    const char c = line[i];
    chars_[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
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
