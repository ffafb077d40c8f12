#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "record_writer.h"

namespace fendral::lists {

/// Splits a byte stream of CSV into rows, as RFC 4180 writes them: cells separated by commas,
/// a cell in double quotes may hold commas, line endings and doubled quotes. A row ends in CR
/// LF, LF or a lone CR outside quotes, and each is handed to a callback as soon as it has ended.
/// A quote inside a cell that does not begin with one, or text after a cell's closing quote,
/// is taken as it stands. A row of no bytes at all (an empty line) is counted but not handed on.
/// Memory: the longest row.
class CsvReader {
 public:
  /// Feeds a chunk of input; `onRow(const InputRow&)` is called for each row that ends within it.
  template <typename OnRow>
  void Feed(std::string_view chunk, OnRow&& onRow) {
    for (const char c : chunk) {
      if (lfMayFollow_) {
        lfMayFollow_ = false;
        if (c == '\n') continue;
      }
      switch (state_) {
        case State::kCellStart:
          if (c == '"') {
            state_ = State::kQuoted;
            bytes_.push_back(c);
          } else {
            Unquoted(c, onRow);
          }
          break;
        case State::kUnquoted: Unquoted(c, onRow); break;
        case State::kQuoted:
          bytes_.push_back(c);
          if (c == '"') {
            state_ = State::kQuoteInQuoted;
          } else {
            Cell().push_back(c);
          }
          break;
        case State::kQuoteInQuoted:
          if (c == '"') {  // a doubled quote
            bytes_.push_back(c);
            Cell().push_back(c);
            state_ = State::kQuoted;
          } else {
            Unquoted(c, onRow);  // the quote before it closed the cell
          }
          break;
      }
    }
  }

  /// Ends the input: a last row without a line ending is handed on now. Returns false where
  /// that row ends inside a quoted cell, whose closing quote is missing.
  template <typename OnRow>
  bool Finish(OnRow&& onRow) {
    const bool closed = state_ != State::kQuoted;
    if (!bytes_.empty()) EndRow('\n', onRow);
    lfMayFollow_ = false;
    return closed;
  }

  /// How many rows have ended so far, empty lines too; while `onRow` runs, the number of the
  /// row it was given.
  std::uint64_t Rows() const { return rows_; }

 private:
  enum class State { kCellStart, kUnquoted, kQuoted, kQuoteInQuoted };

  std::string& Cell() { return cells_[used_ - 1]; }

  // A byte outside quotes.
  template <typename OnRow>
  void Unquoted(char c, OnRow& onRow) {
    if (c == '\r' || c == '\n') {
      EndRow(c, onRow);
      return;
    }
    bytes_.push_back(c);
    if (c == ',') {
      NextCell();
    } else {
      Cell().push_back(c);
      state_ = State::kUnquoted;
    }
  }

  void NextCell() {
    if (used_ == cells_.size()) cells_.emplace_back();
    cells_[used_++].clear();
    state_ = State::kCellStart;
  }

  template <typename OnRow>
  void EndRow(char ending, OnRow& onRow) {
    ++rows_;
    lfMayFollow_ = ending == '\r';
    if (!bytes_.empty()) onRow(InputRow{bytes_, {cells_.data(), used_}});
    bytes_.clear();
    used_ = 0;
    NextCell();
  }

  State state_ = State::kCellStart;
  bool lfMayFollow_ = false;
  std::string bytes_;
  std::vector<std::string> cells_{1};
  std::size_t used_ = 1;  // cells of the current row, the one being filled included
  std::uint64_t rows_ = 0;
};

}  // namespace fendral::lists
