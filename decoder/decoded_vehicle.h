#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fendral {

namespace detail {
// Where an empty field points: the same padding that follows every rule text.
inline constexpr std::array<char, 64> kEmptyText{};
}  // namespace detail

/// A field that a rule table fills: one of the rule tables' fixed texts (at most kMaxLength
/// single-byte characters), or empty. The text stays in the decoder's static storage and the
/// field points at it, so making and copying a record copies a pointer and a length per field.
class FieldText {
 public:
  static constexpr std::size_t kMaxLength = 49;
  /// c_str() may always be read for kReadable bytes: the text, its NUL, then bytes of no
  /// meaning (padding or further texts). A writer may copy kReadable bytes at once and advance
  /// by size(). The storage lives as long as the program.
  static constexpr std::size_t kReadable = 64;

  /// The empty text.
  constexpr FieldText() = default;

  /// The rule tables' constructor: `text` holds `size` characters and a NUL and may be read
  /// for kReadable bytes for as long as the program runs.
  constexpr FieldText(const char* text, std::size_t size)
      : text_(text), size_(static_cast<std::uint8_t>(size)) {}

  constexpr std::string_view view() const { return {text_, size_}; }
  constexpr const char* c_str() const { return text_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr std::size_t size() const { return size_; }

  friend constexpr bool operator==(const FieldText& a, const FieldText& b) {
    return a.view() == b.view();
  }

 private:
  static_assert(kMaxLength < kReadable && kReadable <= detail::kEmptyText.size());

  const char* text_ = detail::kEmptyText.data();
  std::uint8_t size_ = 0;
};

/// The sequence number: up to kMaxLength bytes taken from the entry (any bytes, NUL included),
/// kept in the record itself.
class SequenceText {
 public:
  static constexpr std::size_t kMaxLength = 6;
  /// c_str() may be read for kReadable bytes: the text, then NULs to the end.
  static constexpr std::size_t kReadable = 8;
  using Chars = std::array<char, kReadable>;

  /// The empty text.
  constexpr SequenceText() = default;

  /// The first `size` bytes of `chars` (at most kMaxLength); the rest of `chars` must be NULs.
  constexpr SequenceText(const Chars& chars, std::size_t size)
      : chars_(chars), size_(static_cast<std::uint8_t>(size)) {}

  constexpr std::string_view view() const { return {chars_.data(), size_}; }
  constexpr const char* c_str() const { return chars_.data(); }
  constexpr bool empty() const { return size_ == 0; }
  constexpr std::size_t size() const { return size_; }

  friend constexpr bool operator==(const SequenceText& a, const SequenceText& b) {
    return a.view() == b.view();
  }

 private:
  Chars chars_{};
  std::uint8_t size_ = 0;
};

/// Which of DecodeVin's combinations (decode_vin.h) gave a record's rule texts, so that a writer
/// may key output made ahead by them: equal numbers, equal texts. kNone where the record was
/// made otherwise.
struct DecodeCombinations {
  static constexpr std::uint16_t kNone = 0xFFFF;
  std::uint16_t yearAndMake = kNone;  ///< modelYear and make
  std::uint16_t model = kNone;
  std::uint16_t bodyStyle = kNone;
  std::uint16_t engine = kNone;
  std::uint16_t assemblyPlant = kNone;
};

/// The seven texts of one decode, in the order the rule sets fill them; all empty when fresh.
/// A record is a plain value: it refers to nothing but the decoder's static texts.
struct DecodedVehicle {
  FieldText make;
  FieldText model;
  FieldText bodyStyle;
  FieldText engine;
  FieldText modelYear;
  FieldText assemblyPlant;
  SequenceText sequence;
  /// Not part of what the record says: two records are equal where their texts are.
  DecodeCombinations combinations;

  friend constexpr bool operator==(const DecodedVehicle& a, const DecodedVehicle& b) {
    return a.make == b.make && a.model == b.model && a.bodyStyle == b.bodyStyle &&
           a.engine == b.engine && a.modelYear == b.modelYear &&
           a.assemblyPlant == b.assemblyPlant && a.sequence == b.sequence;
  }
};

}  // namespace fendral
