#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "short_copy.h"

namespace fendral {

/// A text of at most Capacity - 1 single-byte characters, always NUL-terminated, kept in place:
/// copying a record never allocates.
template <std::size_t Capacity>
class FixedText {
 public:
  constexpr FixedText() { chars_[0] = '\0'; }

  static constexpr std::size_t kMaxLength = Capacity - 1;

  /// Replaces the text with `text`, cut to kMaxLength characters (no rule text comes near it).
  constexpr void Assign(std::string_view text) {
    const std::size_t size = text.size() < kMaxLength ? text.size() : kMaxLength;
    if (std::is_constant_evaluated()) {
      std::char_traits<char>::copy(chars_.data(), text.data(), size);
    } else {
      CopyShort(chars_.data(), text.data(), size);
    }
    chars_[size] = '\0';
    size_ = static_cast<Size>(size);
  }

  constexpr std::string_view view() const { return {chars_.data(), size_}; }
  constexpr const char* c_str() const { return chars_.data(); }
  constexpr bool empty() const { return size_ == 0; }
  constexpr std::size_t size() const { return size_; }

  friend constexpr bool operator==(const FixedText& a, const FixedText& b) {
    return a.view() == b.view();
  }

 private:
  using Size = std::uint8_t;
  static_assert(Capacity <= 256, "the length is kept in one byte");

  // Only the places up to the terminator are ever written or read, so a fresh text sets just
  // the first: a record of seven fields then costs seven stores to make, not 350 bytes of zeros.
  std::array<char, Capacity> chars_;
  Size size_ = 0;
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
