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
/// A row of no bytes at all (an empty line) is counted but not handed on. Memory: the longest
/// row.
///
/// A quote where RFC 4180 allows none breaks its row (InputRow::fault names how): a quote
/// inside a cell that does not begin with one, text after a cell's closing quote, or a quoted
/// cell still open at the end of the input. A broken row is read again from the quote that
/// broke it (for text after a closing quote and a cell left open, the cell's opening quote) to
/// the first line ending after it, with every quote from there taken as text; that line ending
/// ends the row, and what follows is read as rows of their own from the start. So a stray quote
/// costs the one row it is in: it never merges the rows after it into a cell, and a quoted cell
/// that holds line endings and closes as it should is read as one cell.
class CsvReader {
 public:
  /// Feeds a chunk of input; `onRow(const InputRow&)` is called for each row that ends within it.
  template <typename OnRow>
  void Feed(std::string_view chunk, OnRow&& onRow) {
    for (const char c : chunk) {
      Step(c, onRow);
      if (!rereads_.empty()) Reread(onRow);
    }
  }

  /// Ends the input: a last row without a line ending is handed on now, a quoted cell still
  /// open breaking its row (kUnclosedQuote).
  template <typename OnRow>
  void Finish(OnRow&& onRow) {
    while (state_ == State::kQuoted) {
      Break(CsvFault::kUnclosedQuote, quotedFrom_);
      Reread(onRow);
    }
    if (!bytes_.empty()) EndRow('\n', onRow);
    lfMayFollow_ = false;
  }

  /// How many rows have ended so far, empty lines too; while `onRow` runs, the number of the
  /// row it was given.
  std::uint64_t Rows() const { return rows_; }

 private:
  // kBroken: past the quote that broke the row, where quotes are text and a line ending ends
  // the row.
  enum class State { kCellStart, kUnquoted, kQuoted, kQuoteInQuoted, kBroken };

  std::string& Cell() { return cells_[used_ - 1]; }

  template <typename OnRow>
  void Step(char c, OnRow& onRow) {
    if (lfMayFollow_) {
      lfMayFollow_ = false;
      if (c == '\n') return;
    }
    switch (state_) {
      case State::kCellStart:
        if (c == '"') {
          quotedFrom_ = bytes_.size();
          state_ = State::kQuoted;
          bytes_.push_back(c);
        } else {
          Unquoted(c, onRow);
        }
        break;
      case State::kUnquoted:
        if (c == '"') {
          if (fault_ == CsvFault::kNone) fault_ = CsvFault::kQuoteInUnquotedCell;
          state_ = State::kBroken;
          bytes_.push_back(c);
          Cell().push_back(c);
        } else {
          Unquoted(c, onRow);
        }
        break;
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
        } else if (c == ',' || c == '\r' || c == '\n') {
          Unquoted(c, onRow);  // the quote before it closed the cell
        } else {
          Break(CsvFault::kTextAfterClosingQuote, quotedFrom_);
          rereads_.back().bytes.push_back(c);
        }
        break;
      case State::kBroken:
        Unquoted(c, onRow);
        if (!bytes_.empty()) state_ = State::kBroken;  // quotes stay text to the row's end
        break;
    }
  }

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
      if (state_ != State::kBroken) state_ = State::kUnquoted;
    }
  }

  // Breaks the row at the quoted cell that begins at byte `from` of the row: its bytes are
  // taken back, to be read again as text.
  void Break(CsvFault fault, std::size_t from) {
    if (fault_ == CsvFault::kNone) fault_ = fault;
    rereads_.push_back({bytes_.substr(from), 0});
    bytes_.resize(from);
    Cell().clear();
    state_ = State::kBroken;
  }

  // Reads again what Break took back, and what a break within that takes back in its turn:
  // the innermost first, each only once.
  template <typename OnRow>
  void Reread(OnRow& onRow) {
    while (!rereads_.empty()) {
      Pending& pending = rereads_.back();
      if (pending.at == pending.bytes.size()) {
        rereads_.pop_back();
        continue;
      }
      Step(pending.bytes[pending.at++], onRow);  // may add to rereads_, moving `pending`
    }
  }

  void NextCell() {
    if (used_ == cells_.size()) cells_.emplace_back();
    cells_[used_++].clear();
    cellStarts_.push_back(bytes_.size());
    state_ = State::kCellStart;
  }

  template <typename OnRow>
  void EndRow(char ending, OnRow& onRow) {
    ++rows_;
    lfMayFollow_ = ending == '\r';
    if (!bytes_.empty()) onRow(InputRow{bytes_, {cells_.data(), used_}, cellStarts_, fault_});
    bytes_.clear();
    used_ = 0;
    cellStarts_.clear();
    fault_ = CsvFault::kNone;
    NextCell();
  }

  struct Pending {
    std::string bytes;
    std::size_t at;
  };

  State state_ = State::kCellStart;
  bool lfMayFollow_ = false;
  std::string bytes_;
  std::vector<std::string> cells_{1};
  std::size_t used_ = 1;  // cells of the current row, the one being filled included
  std::vector<std::size_t> cellStarts_{0};  // where each cell of the row begins in bytes_
  std::size_t quotedFrom_ = 0;  // where the quoted cell being read began in bytes_
  CsvFault fault_ = CsvFault::kNone;
  std::vector<Pending> rereads_;
  std::uint64_t rows_ = 0;
};

}  // namespace fendral::lists
