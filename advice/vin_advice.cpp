// The suggestion, the check and the explanation. All three read the rule tables row by row
// (RuleTableView): which row held, which rows a code has, which characters a position takes.
// None of it is on DecodeVin's path.
#include "vin_advice.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decode_vin.h"
#include "rule_sets.h"

namespace fendral {
namespace {

// ---- The lines and the codes, in words -------------------------------------------------------

constexpr std::array<VinLine, kVinLineCount> kLines{
    VinLine::kModelYear, VinLine::kMake,          VinLine::kModel,   VinLine::kBodyStyle,
    VinLine::kEngine,    VinLine::kAssemblyPlant, VinLine::kSequence};

std::string_view NameOf(VinLine line) {
  switch (line) {
    case VinLine::kModelYear: return "year";
    case VinLine::kMake: return "make";
    case VinLine::kModel: return "model";
    case VinLine::kBodyStyle: return "body style";
    case VinLine::kEngine: return "engine";
    case VinLine::kAssemblyPlant: return "assembly plant";
    case VinLine::kSequence: return "sequence";
  }
  return {};
}

// What a position's code is called: in full where it leads a phrase ("engine code N"), briefly
// where it follows "with" ("with year 0 and series M").
struct CodeName {
  std::string_view full;
  std::string_view article;
  std::string_view brief;
};

CodeName CodeNameAt(int position) {
  switch (position) {
    case 1: return {"make code", "a", "make code"};
    case 2: return {"series letter", "a", "series"};
    case 3:
    case 4: return {"body style code", "a", "body style"};
    case 5: return {"engine code", "an", "engine code"};
    case 6: return {"year code", "a", "year"};
    case 7: return {"plant code", "a", "plant code"};
    default: return {"sequence digit", "a", "sequence digit"};
  }
}

// A character as a person reads it in a sentence: letters and digits as they are, other
// printable characters in quotes, control bytes by their number.
std::string Shown(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
      (byte >= 'a' && byte <= 'z')) {
    return std::string(1, byte);
  }
  if (code >= 0x20 && code != 0x7F) return "'" + std::string(1, byte) + "'";
  constexpr std::string_view kHex = "0123456789ABCDEF";
  return std::string("byte 0x") + kHex[code >> 4] + kHex[code & 0xF];
}

// What people write by mistake, and what they mean by it: each character with the one it is
// confused with.
constexpr std::array<std::pair<char, char>, 5> kConfusions{
    {{'O', '0'}, {'0', 'O'}, {'I', '1'}, {'1', 'I'}, {'Q', '0'}}};

std::optional<std::size_t> ConfusionIndexOf(char byte) {
  for (std::size_t i = 0; i < kConfusions.size(); ++i) {
    if (kConfusions[i].first == byte) return i;
  }
  return std::nullopt;
}

// The character people confuse with `byte`, if any.
std::optional<char> ConfusedWith(char byte) {
  const std::optional<std::size_t> index = ConfusionIndexOf(byte);
  if (!index) return std::nullopt;
  return kConfusions[*index].second;
}

std::string PositionText(int position) { return "position " + std::to_string(position); }

// "5", "5 and 6", "1, 2 and 6", "8 to 13".
std::string PositionsText(std::vector<int> positions) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  if (positions.size() >= 3 &&
      positions.back() - positions.front() + 1 == static_cast<int>(positions.size())) {
    return std::to_string(positions.front()) + " to " + std::to_string(positions.back());
  }
  std::string text;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) text += i + 1 == positions.size() ? " and " : ", ";
    text += std::to_string(positions[i]);
  }
  return text;
}

// ---- The rule tables, line by line ----------------------------------------------------------

// The table behind `line`, which is not the sequence: that has none.
RuleTableView RowsOf(VinLine line) {
  switch (line) {
    case VinLine::kModelYear: return YearRuleRows();
    case VinLine::kMake: return MakeRuleRows();
    case VinLine::kModel: return ModelRuleRows();
    case VinLine::kBodyStyle: return BodyStyleRuleRows();
    case VinLine::kEngine: return EngineRuleRows();
    case VinLine::kAssemblyPlant:
    case VinLine::kSequence: break;
  }
  return PlantRuleRows();
}

// The field of `line`, which is not the sequence.
FieldText TableFieldOf(const DecodedVehicle& vehicle, VinLine line) {
  switch (line) {
    case VinLine::kModelYear: return vehicle.modelYear;
    case VinLine::kMake: return vehicle.make;
    case VinLine::kModel: return vehicle.model;
    case VinLine::kBodyStyle: return vehicle.bodyStyle;
    case VinLine::kEngine: return vehicle.engine;
    case VinLine::kAssemblyPlant:
    case VinLine::kSequence: break;
  }
  return vehicle.assemblyPlant;
}

// Whether `text`, from the table `rows`, names something: it is not empty and not the table's
// fallback text (the engine rules give "Unknown Engine" from rows as well).
bool NamesSomething(const RuleTableView& rows, const FieldText& text) {
  return !text.empty() && !(text == rows.Text(rows.rows()));
}

// A cell that looks at its position: one that does not hold everything. An *any other* cell
// looks too: it holds because the group's other rows did not.
bool Looks(const CharSet& cell) { return !(cell == CharSet::Everything()); }

using SymbolSet = std::bitset<kSymbolCount>;

// The cells of every rule table that read `position` (1 to 7), one after another.
std::vector<CharSet> CellsAt(int position) {
  std::vector<CharSet> cells;
  for (const VinLine line : kLines) {
    if (line == VinLine::kSequence) continue;
    const RuleTableView rows = RowsOf(line);
    for (std::size_t column = 0; column < rows.columns(); ++column) {
      if (rows.position(column) != position) continue;
      for (std::size_t row = 0; row < rows.rows(); ++row) cells.push_back(rows.Cell(row, column));
    }
  }
  return cells;
}

// Whether some rule at `position` (1 to 7) takes `taken` where it does not take `other`.
bool SomeCellTakesWithout(int position, Symbol taken, Symbol other) {
  const std::vector<CharSet> cells = CellsAt(position);
  return std::any_of(cells.begin(), cells.end(), [&](const CharSet& cell) {
    return cell.Holds(taken) && !cell.Holds(other);
  });
}

// The symbols that the rules at `position` name: those some cell holds without holding
// everything. A cell that holds a missing character was written as "is not ..." and names
// the few it leaves out. The sequence's positions name the digits they take.
SymbolSet FindNamedAt(int position) {
  SymbolSet named;
  if (position >= kSequenceFirst) {
    for (char digit = '0'; digit <= '9'; ++digit) {
      if (position > kSequenceFirst ||
          (digit >= kSequenceLeadLowest && digit <= kSequenceLeadHighest)) {
        named.set(SymbolOf(digit));
      }
    }
    return named;
  }
  for (const CharSet& cell : CellsAt(position)) {
    if (!Looks(cell)) continue;
    const bool negated = cell.Holds(kNoCharacter);
    for (Symbol symbol = 0; symbol < kOtherByte; ++symbol) {
      if (cell.Holds(symbol) != negated) named.set(symbol);
    }
  }
  return named;
}

SymbolSet NamedAt(int position) {
  static const std::array<SymbolSet, VinEntry::kDecodedPositions + 1> kNamed = [] {
    std::array<SymbolSet, VinEntry::kDecodedPositions + 1> named{};
    for (int at = 1; at <= VinEntry::kDecodedPositions; ++at) {
      named[static_cast<std::size_t>(at)] = FindNamedAt(at);
    }
    return named;
  }();
  return kNamed[static_cast<std::size_t>(position)];
}

// ---- One line's account ----------------------------------------------------------------------

// What the rules made of one line of an entry: where it came from and what it reads, or why it
// is unknown and the position to blame.
struct LineAccount {
  VinLine line;
  bool known = false;
  std::vector<int> positions;
  std::string reading;
  int blamed = 0;             // for an unknown line: the position whose code is at fault
  bool blamedMissing = false;  // ... because the text ends before it
};

// "engine code N with year 0, series M and make code R"; `columns` in the table's order. With
// the row that held, a letter that its cell takes for the digit people write it for says so:
// "year code O (read as 0)".
std::string Phrase(const RuleTableView& rows, const std::vector<std::size_t>& columns,
                   const VinEntry& entry, std::optional<std::size_t> heldRow = std::nullopt) {
  std::string text;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int position = rows.position(columns[i]);
    const CodeName name = CodeNameAt(position);
    if (i == 0) {
      text += name.full;
    } else {
      text += i == 1 ? " with " : i + 1 == columns.size() ? " and " : ", ";
      text += entry.Has(position) ? std::string(name.brief) : "no " + std::string(name.brief);
    }
    if (!entry.Has(position)) continue;
    const char byte = entry.At(position);
    text += " " + Shown(byte);
    const std::optional<char> digit = ConfusedWith(byte);
    if (heldRow && digit && *digit >= '0' && *digit <= '9') {
      const CharSet& cell = rows.Cell(*heldRow, columns[i]);
      if (!cell.Holds(kNoCharacter) && cell.Holds(SymbolOf(*digit))) {
        text += std::string(" (read as ") + *digit + ")";
      }
    }
  }
  return text;
}

std::string NotACodeText(int position, char byte) {
  const CodeName name = CodeNameAt(position);
  return std::string(name.full) + " " + Shown(byte) + " at " + PositionText(position) +
         " is not " + std::string(name.article) + " " + std::string(name.full);
}

std::string EndsBeforeText(int position) {
  return "the text ends before " + PositionText(position);
}

// The body style code is one code in two positions, read as a pair.
LineAccount BodyStyleAccount(const RuleTableView& rows, const VinEntry& entry,
                             const EntrySymbols& symbols, bool known) {
  const int first = rows.position(0);
  const int second = rows.position(1);
  LineAccount account{VinLine::kBodyStyle, known, {first, second}, {}, 0, false};
  const std::string code = std::string(entry.Slice(first, second));
  if (known) {
    account.reading = "body style code " + code + ": " +
                      std::string(rows.Text(rows.RowFor(symbols)).view());
    return account;
  }
  for (const int position : {first, second}) {
    if (!entry.Has(position)) {
      account.blamed = position;
      account.blamedMissing = true;
      account.reading = (position == first ? "there is no body style code: "
                                           : "the body style code is cut short: ") +
                        EndsBeforeText(position);
      return account;
    }
  }
  account.blamed = first;
  std::string shown;
  for (const char byte : code) shown += Shown(byte);
  account.reading = "body style code " + shown + " at positions " + PositionsText({first, second}) +
                    " is not a body style code";
  return account;
}

LineAccount TableLineAccount(VinLine line, const VinEntry& entry, const EntrySymbols& symbols,
                             const DecodedVehicle& decoded) {
  const RuleTableView rows = RowsOf(line);
  const bool known = LineKnown(decoded, line);
  if (line == VinLine::kBodyStyle) return BodyStyleAccount(rows, entry, symbols, known);
  LineAccount account{line, known, {}, {}, 0, false};
  if (known) {
    const std::size_t row = rows.RowFor(symbols);
    std::vector<std::size_t> looked;
    for (std::size_t column = 0; column < rows.columns(); ++column) {
      if (Looks(rows.Cell(row, column))) {
        looked.push_back(column);
        account.positions.push_back(rows.position(column));
      }
    }
    account.reading =
        Phrase(rows, looked, entry, row) + ": " + std::string(rows.Text(row).view());
    return account;
  }
  // Follow the rows that would name something, column by column, to the first column that
  // none of them takes: that is where the code fails. No row that names something is ever
  // passed over for an earlier one here, as every row that names nothing closes its group.
  std::vector<std::size_t> alive;
  for (std::size_t row = 0; row < rows.rows(); ++row) {
    if (NamesSomething(rows, rows.Text(row))) alive.push_back(row);
  }
  std::vector<std::size_t> context;  // the columns before the failing one that rows looked at
  for (std::size_t column = 0; column < rows.columns(); ++column) {
    const int position = rows.position(column);
    const Symbol symbol = symbols.At(position);
    bool looked = false;
    std::vector<std::size_t> holding;
    for (const std::size_t row : alive) {
      looked = looked || Looks(rows.Cell(row, column));
      if (rows.Cell(row, column).Holds(symbol)) holding.push_back(row);
    }
    // The first code the rows look at is the fault where no rule at its position names it,
    // or where it is missing, whatever the later columns hold.
    const bool named = symbol < kOtherByte && NamedAt(position).test(symbol);
    if (looked && !entry.Has(position)) holding.clear();
    if (looked && context.empty() && entry.Has(position) && !named) {
      account.blamed = position;
      account.positions = {position};
      account.reading = NotACodeText(position, entry.At(position));
      return account;
    }
    if (holding.empty()) {
      account.blamed = position;
      account.blamedMissing = !entry.Has(position);
      for (const std::size_t earlier : context) account.positions.push_back(rows.position(earlier));
      account.positions.push_back(position);
      const CodeName name = CodeNameAt(position);
      if (context.empty()) {
        account.reading = account.blamedMissing ? "there is no " + std::string(name.full) +
                                                      ": " + EndsBeforeText(position)
                                                : NotACodeText(position, entry.At(position));
      } else if (account.blamedMissing) {
        account.reading = Phrase(rows, context, entry) + " is known, but not without " +
                          std::string(name.article) + " " + std::string(name.full) + ": " +
                          EndsBeforeText(position);
      } else {
        account.reading = Phrase(rows, context, entry) + " is known, but not with " +
                          std::string(name.brief) + " " + Shown(entry.At(position)) + " at " +
                          PositionText(position);
      }
      return account;
    }
    if (looked) context.push_back(column);
    alive = std::move(holding);
  }
  // Not reached: a row that holds in every column would have been the decode's.
  return account;
}

LineAccount SequenceAccount(const VinEntry& entry, const DecodedVehicle& decoded) {
  LineAccount account{VinLine::kSequence, LineKnown(decoded, VinLine::kSequence), {}, {}, 0,
                      false};
  for (int position = kSequenceFirst; position <= kSequenceLast; ++position) {
    account.positions.push_back(position);
  }
  if (account.known) {
    account.reading = "sequence " + std::string(decoded.sequence.view()) + " (the " +
                      Shown(entry.At(kSequenceFirst)) + " at " + PositionText(kSequenceFirst) +
                      " stands for " + Shown(decoded.sequence.view().front()) + ")";
    return account;
  }
  const auto blame = [&](int position, std::string reading) {
    account.blamed = position;
    account.blamedMissing = !entry.Has(position);
    account.reading = std::move(reading);
    return account;
  };
  if (!entry.Has(kSequenceFirst)) {
    return blame(kSequenceFirst, "there is no sequence: " + EndsBeforeText(kSequenceFirst));
  }
  const char lead = entry.At(kSequenceFirst);
  if (lead < kSequenceLeadLowest || lead > kSequenceLeadHighest) {
    return blame(kSequenceFirst, "a sequence begins at " + PositionText(kSequenceFirst) +
                                     " with " + kSequenceLeadLowest + " to " +
                                     kSequenceLeadHighest + " (standing for " +
                                     static_cast<char>(kSequenceLeadLowest - 1) + " to " +
                                     static_cast<char>(kSequenceLeadHighest - 1) +
                                     "), not with " + Shown(lead));
  }
  for (int position = kSequenceFirst + 1; position <= kSequenceLast; ++position) {
    if (!entry.Has(position)) {
      return blame(position, "sequence " + std::string(decoded.sequence.view()) +
                                 " is cut short: " + EndsBeforeText(position) +
                                 ", and a sequence has six digits");
    }
    const char byte = entry.At(position);
    if (byte < '0' || byte > '9') {
      return blame(position, "sequence digit " + Shown(byte) + " at " + PositionText(position) +
                                 " is not a digit");
    }
  }
  return account;  // not reached: six digits are a known sequence
}

std::vector<LineAccount> AccountsOf(std::string_view text) {
  const VinEntry entry(text);
  const EntrySymbols symbols(entry);
  const DecodedVehicle decoded = DecodeVin(entry);
  std::vector<LineAccount> accounts;
  accounts.reserve(kLines.size());
  for (const VinLine line : kLines) {
    accounts.push_back(line == VinLine::kSequence
                           ? SequenceAccount(entry, decoded)
                           : TableLineAccount(line, entry, symbols, decoded));
  }
  return accounts;
}

// ---- The suggestion ----------------------------------------------------------------------------

// What people write before a VIN, longest first so that "VIN:" is not taken for "VIN".
constexpr std::array<std::string_view, 4> kPrefixes{"VIN:", "VIN#", "VIN", "#"};
// What people write between the groups of a VIN.
constexpr std::string_view kSeparators = "-. ";

std::string WithoutPrefixAndSeparators(std::string_view text) {
  for (const std::string_view prefix : kPrefixes) {
    if (text.starts_with(prefix)) {
      text.remove_prefix(prefix.size());
      break;
    }
  }
  std::string cleaned;
  for (const char byte : text) {
    if (kSeparators.find(byte) == std::string_view::npos) cleaned += byte;
  }
  return cleaned;
}

// Whether `byte` at `position` may be read as `other`: the rules there take `other` for
// something they do not take `byte` for, and take `byte` for nothing `other` is not.
bool FindMayRead(int position, char byte, char other) {
  const Symbol from = SymbolOf(byte);
  const Symbol to = SymbolOf(other);
  if (position >= kSequenceFirst) {
    const SymbolSet taken = NamedAt(position);
    return taken.test(to) && !taken.test(from);
  }
  return SomeCellTakesWithout(position, to, from) && !SomeCellTakesWithout(position, from, to);
}

bool MayRead(int position, char byte) {
  using Table = std::array<std::array<bool, kConfusions.size()>, VinEntry::kDecodedPositions + 1>;
  static const Table kMayRead = [] {
    Table table{};
    for (int at = 1; at <= VinEntry::kDecodedPositions; ++at) {
      for (std::size_t i = 0; i < kConfusions.size(); ++i) {
        table[static_cast<std::size_t>(at)][i] =
            FindMayRead(at, kConfusions[i].first, kConfusions[i].second);
      }
    }
    return table;
  }();
  const std::optional<std::size_t> index = ConfusionIndexOf(byte);
  return index && kMayRead[static_cast<std::size_t>(position)][*index];
}

int KnownLinesOf(std::string_view text) { return KnownLineCount(DecodeVin(VinEntry(text))); }

struct Candidate {
  std::string text;
  int known = 0;
  int changes = 0;
};

// The candidates from one base text: each combination of its swaps. The sequence's swaps go
// together: a sequence is known only with every digit, and it touches no other line.
void AddSwapCandidates(const std::string& base, int baseChanges,
                       std::vector<Candidate>& candidates) {
  std::vector<std::vector<int>> groups;
  std::vector<int> sequenceGroup;
  const int last = std::min(static_cast<int>(base.size()), VinEntry::kDecodedPositions);
  for (int position = 1; position <= last; ++position) {
    const char byte = base[static_cast<std::size_t>(position - 1)];
    if (!MayRead(position, byte)) continue;
    if (position >= kSequenceFirst) {
      sequenceGroup.push_back(position);
    } else {
      groups.push_back({position});
    }
  }
  if (!sequenceGroup.empty()) groups.push_back(sequenceGroup);
  for (std::size_t mask = 0; mask < (std::size_t{1} << groups.size()); ++mask) {
    Candidate candidate{base, 0, baseChanges};
    for (std::size_t group = 0; group < groups.size(); ++group) {
      if (!((mask >> group) & 1U)) continue;
      for (const int position : groups[group]) {
        char& byte = candidate.text[static_cast<std::size_t>(position - 1)];
        byte = *ConfusedWith(byte);
        ++candidate.changes;
      }
    }
    candidate.known = KnownLinesOf(candidate.text);
    candidates.push_back(std::move(candidate));
  }
}

// What the text as pasted holds: a label before the VIN ("VIN #:", "Serial:", "Vin No."),
// dropped, the rest, and the rest's words. Blanks break words; separators (dashes, dots,
// quotes, in ASCII and as Windows-1252 has them) are dropped from within one. A character
// with no Windows-1252 byte has become '?', most often one of Unicode's other blanks.
constexpr std::string_view kBlanks = " \t\xA0?,;()[]";
constexpr std::string_view kWordSeparators =
    "-.:#'\"/_"
    "\x91\x92\x93\x94\x96\x97\xAD";  // typographic quotes, en and em dashes, soft hyphen
// The words of a label, in capitals; a label is some of them, each with its punctuation.
constexpr std::array<std::string_view, 6> kLabelWords{"VIN", "SERIAL", "NUMBER", "NO", "NR", "#"};

constexpr std::string_view kSeparatorsDropped = "separators dropped";

bool IsBlank(char byte) { return kBlanks.find(byte) != std::string_view::npos; }
bool IsSeparator(char byte) {
  return IsBlank(byte) || kWordSeparators.find(byte) != std::string_view::npos;
}
char Capital(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte; }

struct PastedText {
  std::string label;
  std::string_view rest;
  std::vector<std::string_view> words;
};

// The length of the label word `text` begins with, or 0. "VIN" needs nothing after it (old
// lists run it into the VIN); a longer word needs a separator, so that no VIN loses letters.
std::size_t LabelWordAt(std::string_view text) {
  for (const std::string_view word : kLabelWords) {
    if (text.size() < word.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size(); ++i) same = same && Capital(text[i]) == word[i];
    if (!same) continue;
    const bool ends = word == "VIN" || word == "#" || text.size() == word.size() ||
                      IsSeparator(text[word.size()]);
    if (ends) return word.size();
  }
  return 0;
}

PastedText ReadPasted(std::string_view text) {
  PastedText pasted;
  std::size_t at = 0;
  std::size_t labelEnd = 0;
  for (;;) {
    // The label's punctuation ends it ("VIN #:"); the blanks after it are the rest's.
    std::size_t punctuationEnd = 0;
    while (at < text.size() && IsSeparator(text[at])) {
      if (!IsBlank(text[at])) punctuationEnd = at + 1;
      ++at;
    }
    const std::size_t word = LabelWordAt(text.substr(at));
    if (word == 0) {
      if (labelEnd > 0) labelEnd = std::max(labelEnd, punctuationEnd);
      break;
    }
    at += word;
    labelEnd = at;
  }
  std::size_t labelStart = 0;
  while (labelStart < labelEnd && IsSeparator(text[labelStart])) ++labelStart;
  pasted.label = std::string(text.substr(labelStart, labelEnd - labelStart));
  pasted.rest = text.substr(labelEnd);
  std::string_view rest = pasted.rest;
  while (!rest.empty()) {
    const std::size_t start = std::min(rest.size(), static_cast<std::size_t>(std::find_if_not(
                                                         rest.begin(), rest.end(), IsBlank) - rest.begin()));
    rest.remove_prefix(start);
    const std::size_t length =
        static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), IsBlank) - rest.begin());
    if (length > 0) pasted.words.push_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  return pasted;
}

std::string WithoutSeparators(std::string_view text) {
  std::string kept;
  for (const char byte : text) {
    if (!IsSeparator(byte)) kept += byte;
  }
  return kept;
}

// A text to try, with its swaps: `changes` counts what was done to the text to make it, and
// `change` says it in words ("" for the text as given).
struct Base {
  std::string text;
  int changes = 0;
  std::string change;
};

// Of each base's candidates, those that know the most lines, and of them the one with the
// fewest changes; a swap that changes no line is no reason to doubt it. Two different ones as
// good: none is. None either where it knows no more lines than the text as given.
std::optional<VinSuggestion> BestOf(const std::vector<Base>& bases, int knownAsGiven) {
  std::vector<Candidate> candidates;
  std::vector<std::size_t> baseOf;
  for (std::size_t i = 0; i < bases.size(); ++i) {
    AddSwapCandidates(bases[i].text, bases[i].changes, candidates);
    baseOf.resize(candidates.size(), i);
  }
  const Candidate* best = nullptr;
  std::size_t bestIndex = 0;
  bool tied = false;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& candidate = candidates[i];
    if (best == nullptr || candidate.known > best->known ||
        (candidate.known == best->known && candidate.changes < best->changes)) {
      best = &candidate;
      bestIndex = i;
      tied = false;
    } else if (candidate.known == best->known && candidate.changes == best->changes &&
               candidate.text != best->text) {
      tied = true;
    }
  }
  if (best == nullptr || tied || best->known <= knownAsGiven) return std::nullopt;
  const Base& base = bases[baseOf[bestIndex]];
  std::string change = base.change;
  for (std::size_t i = 0; i < best->text.size() && i < base.text.size(); ++i) {
    if (best->text[i] == base.text[i]) continue;
    if (!change.empty()) change += "; ";
    change += std::string("the ") + base.text[i] + " at position " + std::to_string(i + 1) +
              " read as " + best->text[i];
  }
  return VinSuggestion{best->text, std::move(change)};
}

// ---- The check ---------------------------------------------------------------------------------

// The check digit of a 17-character VIN (ISO 3779, as the United States and Canada require
// it since 1981): each character's value times its position's weight, summed, modulo 11, with
// 10 written X, stands at position 9. I, O and Q are no characters of such a VIN.
constexpr std::size_t kModernVinLength = 17;
constexpr std::size_t kCheckDigitIndex = 8;
constexpr std::array<int, kModernVinLength> kCheckWeights{8, 7, 6, 5, 4, 3, 2, 10, 0,
                                                          9, 8, 7, 6, 5, 4, 3, 2};

int TransliteratedValue(char byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  constexpr std::string_view kLettersByValue[] = {"", "AJ", "BKS", "CLT", "DMU",
                                                  "ENV", "FW", "GPX", "HY", "RZ"};
  for (int value = 1; value <= 9; ++value) {
    if (kLettersByValue[value].find(byte) != std::string_view::npos) return value;
  }
  return -1;
}

bool HasModernCheckDigit(std::string_view text) {
  if (text.size() != kModernVinLength) return false;
  int sum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int value = TransliteratedValue(text[i]);
    if (value < 0) return false;
    sum += value * kCheckWeights[i];
  }
  const int remainder = sum % 11;
  return text[kCheckDigitIndex] == (remainder == 10 ? 'X' : static_cast<char>('0' + remainder));
}

enum class CharKind : std::uint8_t { kNone, kLetter, kDigit };

CharKind KindOf(Symbol symbol) {
  if (symbol < 10) return CharKind::kDigit;
  if (symbol < kOtherByte) return CharKind::kLetter;
  return CharKind::kNone;
}

// Whether `byte` at `position` is of a kind, letter or digit, that the rules there never
// take. O, I and Q stand for the digits people write them for (the year rule itself reads O as
// 0), so they take no part in what kind a position takes, and fit a position of digits.
bool OutOfLayout(int position, char byte) {
  const auto confusable = [](char letter) {
    return letter >= 'A' && letter <= 'Z' && ConfusedWith(letter).has_value();
  };
  const SymbolSet named = NamedAt(position);
  bool takesLetters = false;
  bool takesDigits = false;
  for (Symbol symbol = 0; symbol < kOtherByte; ++symbol) {
    if (!named.test(symbol)) continue;
    if (KindOf(symbol) == CharKind::kDigit) {
      takesDigits = true;
    } else if (!confusable(static_cast<char>('A' + (symbol - 10)))) {
      takesLetters = true;
    }
  }
  switch (KindOf(SymbolOf(byte))) {
    case CharKind::kDigit: return !takesDigits;
    case CharKind::kLetter: return !(takesLetters || (takesDigits && confusable(byte)));
    case CharKind::kNone: break;
  }
  return true;
}

// Whether `text` (read as the suggestion would have it) follows some other numbering than the
// 1966-1974 car VIN. A VIN of these cars with a slip or two still shows its layout and its car
// line, so it is judged no such VIN only when
// - two or more of its characters are of a kind (letter or digit) that their positions never
//   hold on these VINs: a truck serial's model digits where a car has its series letter, a
//   ten-digit serial of the years before; or
// - its make code is none of these years' car lines and another of its codes, one that is
//   there, is unknown too: a later VIN in the same layout, whose car lines and codes these
//   tables do not have.
bool FollowsAnotherNumbering(std::string_view text) {
  // The sequence is left out: a garbled number says nothing of the numbering.
  const int last = std::min(static_cast<int>(text.size()), EntrySymbols::kLastPosition);
  int outOfLayout = 0;
  for (int position = 1; position <= last; ++position) {
    if (OutOfLayout(position, text[static_cast<std::size_t>(position - 1)])) ++outOfLayout;
  }
  if (outOfLayout >= 2) return true;
  const std::vector<LineAccount> accounts = AccountsOf(text);
  if (accounts[static_cast<std::size_t>(VinLine::kMake)].known) return false;
  return std::any_of(accounts.begin(), accounts.end(), [](const LineAccount& account) {
    return !account.known && account.line != VinLine::kMake && account.line != VinLine::kModel &&
           !account.blamedMissing && account.blamed != 1;
  });
}

// Whether `text` is a line of a fender tag (body code plate) typed where the VIN goes: a body
// code as such plates begin their line with it (car line, series letter, two body digits, as
// PP23), then at least two groups of digits, each after a blank, as in
// "PP23 41 5 53 818 193128". No VIN has a blank, and none written in groups has a group of
// digits after its body code: the engine letter comes next.
bool IsFenderTagLine(std::string_view text) {
  const auto isLetter = [](char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
  };
  const auto isDigit = [](char byte) { return byte >= '0' && byte <= '9'; };
  constexpr std::size_t kBodyCodeLength = 4;
  constexpr int kDigitGroupsAtLeast = 2;
  if (text.size() <= kBodyCodeLength || text[kBodyCodeLength] != ' ' || !isLetter(text[0]) ||
      !isLetter(text[1]) || !isDigit(text[2]) || !isDigit(text[3])) {
    return false;
  }
  int digitGroups = 0;
  bool inGroup = false;
  for (const char byte : text.substr(kBodyCodeLength)) {
    if (byte == ' ') {
      inGroup = false;
    } else if (!isDigit(byte)) {
      return false;
    } else if (!inGroup) {
      inGroup = true;
      ++digitGroups;
    }
  }
  return digitGroups >= kDigitGroupsAtLeast;
}

// The known lines of `entry` that rest on a letter people write for a digit, where the rules
// at its position take the digit and the digit would read otherwise: "XP29GOG178701" is a
// Charger because the model rules compare position 6 literally and O falls to the series'
// "any other" row, where the 0 that its year was read as gives a 500. By position, in line
// order.
std::vector<VinProblem> LinesReadFromLetters(std::string_view entry) {
  std::vector<VinProblem> problems;
  const int last = std::min(static_cast<int>(entry.size()), EntrySymbols::kLastPosition);
  std::optional<DecodedVehicle> asGiven;
  for (int position = 1; position <= last; ++position) {
    const char letter = entry[static_cast<std::size_t>(position - 1)];
    const std::optional<char> digit = ConfusedWith(letter);
    if (!digit || letter < 'A' || letter > 'Z' || !MayRead(position, letter)) continue;
    if (!asGiven) asGiven = DecodeVin(VinEntry(entry));
    std::string withDigit(entry);
    withDigit[static_cast<std::size_t>(position - 1)] = *digit;
    const DecodedVehicle read = DecodeVin(VinEntry(withDigit));
    for (const VinLine line : kLines) {
      if (line == VinLine::kSequence || !LineKnown(*asGiven, line)) continue;
      const FieldText given = TableFieldOf(*asGiven, line);
      const FieldText other = TableFieldOf(read, line);
      if (given == other) continue;
      const std::string otherReading =
          LineKnown(read, line) ? std::string(other.view()) : "unknown";
      problems.push_back({VinProblem::Kind::kReadFromLetter, position, line,
                          std::string(NameOf(line)) + " " + std::string(given.view()) +
                              " is read from the letter " + Shown(letter) + " at " +
                              PositionText(position) + "; with the digit " + *digit + " it is " +
                              otherReading});
    }
  }
  return problems;
}

VinProblem LengthProblem(std::size_t length) {
  return {VinProblem::Kind::kLength, 0, std::nullopt,
          "it has " + std::to_string(length) + (length == 1 ? " character" : " characters") +
              "; a VIN of these cars has " + std::to_string(VinEntry::kDecodedPositions)};
}

}  // namespace

bool LineKnown(const DecodedVehicle& vehicle, VinLine line) {
  if (line == VinLine::kSequence) {
    const std::string_view sequence = vehicle.sequence.view();
    return sequence.size() == SequenceText::kMaxLength &&
           std::all_of(sequence.begin(), sequence.end(),
                       [](char byte) { return byte >= '0' && byte <= '9'; });
  }
  return NamesSomething(RowsOf(line), TableFieldOf(vehicle, line));
}

int KnownLineCount(const DecodedVehicle& vehicle) {
  return static_cast<int>(std::count_if(kLines.begin(), kLines.end(), [&](VinLine line) {
    return LineKnown(vehicle, line);
  }));
}

std::optional<std::string> SuggestVin(std::string_view entry) {
  std::vector<Base> bases{{std::string(entry), 0, {}}};
  std::string cleaned = WithoutPrefixAndSeparators(entry);
  if (cleaned != entry) bases.push_back({std::move(cleaned), 1, {}});
  std::optional<VinSuggestion> best = BestOf(bases, KnownLinesOf(entry));
  if (!best) return std::nullopt;
  return std::move(best->vin);
}

std::optional<VinSuggestion> SuggestPastedVin(std::string_view text) {
  text = text.substr(0, kPastedVinMaxLength);
  // The entry is what the window and the decode read of the text.
  const std::string_view entry = text.substr(0, static_cast<std::size_t>(kVinEntryMaxLength));
  std::vector<Base> bases{{std::string(entry), 0, {}}};
  const auto add = [&](const std::string& vin, std::string change) {
    if (vin.size() != static_cast<std::size_t>(VinEntry::kDecodedPositions) || vin == entry) return;
    bases.push_back({vin, 1, std::move(change)});
  };
  const PastedText pasted = ReadPasted(text);
  const std::string label =
      pasted.label.empty() ? std::string() : "the label \"" + pasted.label + "\" dropped";
  const auto changes = [&](std::string_view taken, const std::string& vin, std::string word) {
    std::string said = label;
    const std::string separators(vin.size() != taken.size() ? kSeparatorsDropped : "");
    for (const std::string& part : {word, separators}) {
      if (part.empty()) continue;
      if (!said.empty()) said += "; ";
      said += part;
    }
    return said;
  };
  std::string_view rest = pasted.rest;
  // The blanks between the label and the VIN are no separators of it.
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  std::string whole = WithoutSeparators(pasted.rest);
  add(whole, changes(rest, whole, {}));
  if (pasted.words.size() > 1) {
    for (const std::string_view word : pasted.words) {
      std::string vin = WithoutSeparators(word);
      add(vin, changes(word, vin, "the VIN-shaped word \"" + std::string(word) + "\" taken from the line"));
    }
  }
  return BestOf(bases, KnownLinesOf(entry));
}

VinCheck CheckVin(std::string_view entry) {
  VinCheck check;
  const bool rightLength = entry.size() == static_cast<std::size_t>(VinEntry::kDecodedPositions);
  std::vector<VinProblem> readFromLetters = LinesReadFromLetters(entry);
  if (rightLength && KnownLinesOf(entry) == kVinLineCount && readFromLetters.empty()) {
    return check;
  }
  if (IsFenderTagLine(entry)) {
    check.problems.push_back({VinProblem::Kind::kFenderTag, 0, std::nullopt,
                              "it looks like a fender tag (body code plate) line, not a VIN"});
    check.problems.push_back(LengthProblem(entry.size()));
    return check;
  }
  // Both judged on the text with its separators and prefix dropped, and the second as the
  // suggestion reads it and in capitals: written as people write them, a VIN of these cars
  // should not look like another kind, nor a later car's VIN like none.
  const std::string cleaned = WithoutPrefixAndSeparators(entry);
  if (HasModernCheckDigit(cleaned)) {
    check.problems.push_back({VinProblem::Kind::kModernVin, 0, std::nullopt,
                              "a " + std::to_string(kModernVinLength) +
                                  "-character VIN of a 1981 or later car"});
    check.problems.push_back(LengthProblem(entry.size()));
    return check;
  }
  std::string reading = SuggestVin(entry).value_or(cleaned);
  for (char& byte : reading) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  if (FollowsAnotherNumbering(reading)) {
    check.problems.push_back({VinProblem::Kind::kNotThisMaker, 0, std::nullopt,
                              "not a 1966-1974 Chrysler-Corporation VIN"});
    if (!rightLength) check.problems.push_back(LengthProblem(entry.size()));
    return check;
  }
  if (!rightLength) check.problems.push_back(LengthProblem(entry.size()));
  std::vector<LineAccount> accounts = AccountsOf(entry);
  std::stable_sort(accounts.begin(), accounts.end(),
                   [](const LineAccount& a, const LineAccount& b) { return a.blamed < b.blamed; });
  const std::size_t byPosition = check.problems.size();
  for (const LineAccount& account : accounts) {
    if (account.known) continue;
    check.problems.push_back({VinProblem::Kind::kUnknownCode, account.blamed, account.line,
                              std::string(NameOf(account.line)) + " unknown: " + account.reading});
  }
  for (VinProblem& problem : readFromLetters) check.problems.push_back(std::move(problem));
  std::stable_sort(check.problems.begin() + static_cast<std::ptrdiff_t>(byPosition),
                   check.problems.end(), [](const VinProblem& a, const VinProblem& b) {
                     return a.position < b.position;
                   });
  return check;
}

std::vector<LineExplanation> ExplainVin(std::string_view entry) {
  std::vector<LineExplanation> explanations;
  for (LineAccount& account : AccountsOf(entry)) {
    explanations.push_back(
        {account.line, PositionsText(account.positions), std::move(account.reading)});
  }
  return explanations;
}

}  // namespace fendral
