#include "entry_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fendral::lists {

void EntryBuilder::Add(std::string_view bytes) {
  if (mode_ == EntryMode::kRaw) {
    if (keepPasted_) pasted_.append(bytes.substr(0, kPastedMaxLength - pasted_.size()));
    const std::size_t taken = std::min(bytes.size(), kMaxLength - size_);
    bytes.copy(chars_.data() + size_, taken);
    size_ += taken;
    return;
  }
  if (!utf8_) {
    for (const char c : bytes) AddChar(c);
    return;
  }
  const auto add = [this](const platform::core::DecodedByte& decoded) { AddDecoded(decoded); };
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x80 && !decoder_.Open()) {
      AddChar(c);
    } else {
      decoder_.Put(static_cast<unsigned char>(c), add);
    }
  }
}

void EntryBuilder::AddDecoded(const platform::core::DecodedByte& decoded) {
  // A byte-order mark before the entry (at the start of a file, or of an argument made from
  // one) is no part of it.
  if (size_ == 0 && decoded.character == kByteOrderMark) return;
  // Only a '?' that the entry keeps is worth a word; the rest of the line is not read.
  if (decoded.replaced != platform::core::DecodedByte::Replaced::kNothing &&
      replaced_.replaced == platform::core::DecodedByte::Replaced::kNothing &&
      size_ < kMaxLength) {
    replaced_ = decoded;
  }
  AddChar(decoded.byte);
}

void EntryBuilder::AddChar(char c) {
  if (keepPasted_ && pasted_.size() < kPastedMaxLength && !(pasted_.empty() && IsBlank(c))) {
    pasted_ += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (IsBlank(c)) {
    if (size_ == 0) return;  // leading blanks are dropped
    if (size_ < kMaxLength) chars_[size_++] = c;
    return;
  }
  if (size_ == kMaxLength) {
    textAfterKept_ = true;  // the kept blanks at the end are inside the entry after all
    return;                 // nothing further of the line can change the entry
  }
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  chars_[size_++] = c;
  sizeWithoutTrailingBlanks_ = size_;
}

namespace {

// a to z made upper case in eight bytes at once, every other byte left as it is.
std::uint64_t UpperCase(std::uint64_t bytes) {
  const std::uint64_t lower = word_bytes::InRange(bytes, 'a', 'z');
  return bytes ^ (lower >> 2);  // 0x80 >> 2 is the bit between a and A
}

// Returns whether every byte copied is ASCII.
bool CopyUpperCase(char* out, const char* in, std::size_t n) {
  std::uint64_t seen = 0;
  const auto word = [&](std::size_t at) {
    std::uint64_t bytes = word_bytes::Load(in + at);
    seen |= bytes;
    bytes = UpperCase(bytes);
    std::memcpy(out + at, &bytes, sizeof bytes);
  };
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) {
      const char c = in[i];
      seen |= static_cast<unsigned char>(c);
      out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
  } else {
    for (std::size_t at = 0; at + 8 < n; at += 8) word(at);
    word(n - 8);  // overlapping the last word is harmless: the same bytes come out
  }
  return (seen & word_bytes::kTops) == 0;
}

}  // namespace

void EntryBuilder::AddWholeLine(std::string_view line) {
  // The pasted text reads past the entry's characters: the line is taken byte by byte.
  if (mode_ == EntryMode::kRaw || keepPasted_) {
    Add(line);
    return;
  }
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  // Cut inside the line, the kept part ends as it is: something other than a blank follows.
  // Written by hand for speed, as this is every line of a large run: eight bytes at a time.
  size_ = std::min(line.size(), kMaxLength);
  const bool ascii = CopyUpperCase(chars_.data(), line.data(), size_);
  sizeWithoutTrailingBlanks_ = size_;
  if (utf8_ && !ascii) {
    // A character of several bytes among those kept: each takes one place, so the entry is
    // taken again byte by byte. Beyond the first kMaxLength bytes nothing is read: however they
    // decode, their characters come after those kept.
    size_ = 0;
    sizeWithoutTrailingBlanks_ = 0;
    Add(line);
  }
}

std::string_view EntryBuilder::Finish() {
  if (utf8_) decoder_.End([this](const platform::core::DecodedByte& d) { AddDecoded(d); });
  finishedReplaced_ = replaced_;
  if (keepPasted_) {
    if (mode_ == EntryMode::kNormalised) {
      while (!pasted_.empty() && IsBlank(pasted_.back())) pasted_.pop_back();
    }
    finishedPasted_.swap(pasted_);
    pasted_.clear();
  }
  replaced_ = platform::core::DecodedByte{0};
  std::size_t length = size_;
  if (mode_ == EntryMode::kNormalised && !textAfterKept_) length = sizeWithoutTrailingBlanks_;
  size_ = 0;
  sizeWithoutTrailingBlanks_ = 0;
  textAfterKept_ = false;
  return {chars_.data(), length};
}

}  // namespace fendral::lists
