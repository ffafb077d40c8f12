#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace fendral {

/// A text of at most Capacity - 1 single-byte characters, always NUL-terminated, kept in place:
/// copying a record never allocates.
template <std::size_t Capacity>
class FixedText {
 public:
  static constexpr std::size_t kMaxLength = Capacity - 1;

  /// Replaces the text with `text`, cut to kMaxLength characters (no rule text comes near it).
  constexpr void Assign(std::string_view text) {
    size_ = text.size() < kMaxLength ? text.size() : kMaxLength;
    for (std::size_t i = 0; i < size_; ++i) chars_[i] = text[i];
    chars_[size_] = '\0';
  }

  /// Appends one character where there is room left.
  constexpr void Append(char c) {
    if (size_ == kMaxLength) return;
    chars_[size_++] = c;
    chars_[size_] = '\0';
  }

  constexpr std::string_view view() const { return {chars_.data(), size_}; }
  constexpr const char* c_str() const { return chars_.data(); }
  constexpr bool empty() const { return size_ == 0; }
  constexpr std::size_t size() const { return size_; }

  friend constexpr bool operator==(const FixedText& a, const FixedText& b) {
    return a.view() == b.view();
  }

 private:
  std::array<char, Capacity> chars_{};
  std::size_t size_ = 0;
};

/// One decoded field: at most 49 characters and the terminator.
using FieldText = FixedText<50>;

/// The seven texts of one decode, in the order the rule sets fill them; all empty when fresh.
struct DecodedVehicle {
  FieldText make;
  FieldText model;
  FieldText bodyStyle;
  FieldText engine;
  FieldText modelYear;
  FieldText assemblyPlant;
  FieldText sequence;

  friend constexpr bool operator==(const DecodedVehicle&, const DecodedVehicle&) = default;
};

}  // namespace fendral
