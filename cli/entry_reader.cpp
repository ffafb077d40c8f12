#include "entry_reader.h"

namespace fendral::cli {

void EntryBuilder::Add(char c) {
  if (mode_ == EntryMode::kRaw) {
    if (size_ < kMaxLength) chars_[size_++] = c;
    return;
  }
  if (IsBlank(c)) {
    if (size_ == 0) return;  // leading blanks are dropped
    if (size_ < kMaxLength) chars_[size_++] = c;
    return;
  }
  if (size_ == kMaxLength) {
    textAfterKept_ = true;  // the kept blanks at the end are inside the entry after all
    return;
  }
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  chars_[size_++] = c;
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
