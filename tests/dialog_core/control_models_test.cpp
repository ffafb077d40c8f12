// The entry's and the list box's models on their own, the Windows-1252 texts they hold, and
// the "&" markers of the texts that controls and menus show.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "edit_model.h"
#include "list_box_model.h"
#include "mnemonic.h"
#include "resource_module.h"
#include "windows1252.h"

namespace {

using namespace platform::core;
using platform::ES_AUTOHSCROLL;
using platform::ES_UPPERCASE;

// Every character 6 pixels wide.
class SixPixels : public TextMeasure, public Clipboard {
 public:
  int TextWidth(std::string_view text) const override { return 6 * static_cast<int>(text.size()); }
  std::string ClipboardText() const override { return clipboard; }
  void SetClipboardText(std::string_view text) override { clipboard = text; }
  std::string clipboard;
};

// An entry's edits. Columns: what is done; the style; the text it starts with (the caret at
// the end); the limit; the edit; then the text, the selection (start, end) and the caret
// after it, and whether input was turned away.
TEST(EditModel, EditsAsThePlatformsEntry) {
  struct Case {
    const char* name;
    DWORD style;
    std::string start;
    std::size_t limit;
    std::string clipboard;
    std::function<EditResult(EditModel&, Clipboard&)> edit;
    std::string text;
    std::size_t selStart, selEnd, caret;
    bool refused;
  };
  const auto type = [](std::string s) {
    return [s](EditModel& e, Clipboard&) { return e.Type(s); };
  };
  const auto key = [](int k, Modifiers m = 0) {
    return [k, m](EditModel& e, Clipboard& c) { return e.Key(k, m, c); };
  };
  const DWORD upper = ES_UPPERCASE | ES_AUTOHSCROLL;
  const Case cases[] = {
      {"typing in upper case, Windows-1252 letters too", upper, "", 25, "", type("ab\xE9\xFF\xDF"),
       "AB\xC9\x9F\xDF", 5, 5, 5, false},
      {"the limit counts characters", upper, "12345678901234567890123", 25, "", type("abc"),
       "12345678901234567890123AB", 25, 25, 25, true},
      {"a paste is cut to the limit", upper, "RM23", 6, "n0a123", key('V', kControlHeld), "RM23N0",
       6, 6, 6, true},
      {"a paste stops at its first line break", upper, "", 25, "rm23\r\nxyz",
       key(vk::kInsert, kShiftHeld), "RM23", 4, 4, 4, false},
      {"without ES_AUTOHSCROLL nothing past the width (10 characters) is taken", ES_UPPERCASE,
       "123456789", 25, "", type("ab"), "123456789A", 10, 10, 10, true},
      {"a long paste without ES_AUTOHSCROLL takes what fits, and quickly", ES_UPPERCASE, "", 0,
       std::string(100000, 'x'), key('V', kControlHeld), "XXXXXXXXXX", 10, 10, 10, true},
      {"Left moves from the caret, not from the selection's start", upper, "ABCD", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SelectAll();
         return e.Key(vk::kLeft, 0, c);
       },
       "ABCD", 3, 3, 3, false},
      {"Shift+Home selects back to the start", upper, "ABCD", 25, "", key(vk::kHome, kShiftHeld),
       "ABCD", 0, 4, 0, false},
      {"Ctrl+Left goes to the word's start", upper, "AB CD", 25, "", key(vk::kLeft, kControlHeld),
       "AB CD", 3, 3, 3, false},
      {"Ctrl+Left stops after a hyphen, not after a full stop", upper, "AB CD-EF.GH", 25, "",
       key(vk::kLeft, kControlHeld), "AB CD-EF.GH", 6, 6, 6, false},
      {"Ctrl+Left does not stop between a hyphen and a digit", upper, "AB CD-12", 25, "",
       key(vk::kLeft, kControlHeld), "AB CD-12", 3, 3, 3, false},
      {"Ctrl+Right stops after a hyphen", upper, "AB CD-EF", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SetSelection(3, 3);
         return e.Key(vk::kRight, kControlHeld, c);
       },
       "AB CD-EF", 6, 6, 6, false},
      {"Ctrl+Right stops at the next word after the blanks", upper, "AB  CD", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SetSelection(1, 1);
         return e.Key(vk::kRight, kControlHeld, c);
       },
       "AB  CD", 4, 4, 4, false},
      {"Backspace at the start changes nothing", upper, "AB", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SetSelection(0, 0);
         return e.Key(vk::kBack, 0, c);
       },
       "AB", 0, 0, 0, false},
      {"Shift+Delete cuts", upper, "ABCD", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SetSelection(1, 3);
         return e.Key(vk::kDelete, kShiftHeld, c);
       },
       "AD", 1, 1, 1, false},
      {"undo takes back a cut, and undo again redoes it", upper, "PASTED", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SetSelection(0, 2);
         e.Key('X', kControlHeld, c);
         EXPECT_EQ(e.Text(), "STED");
         e.Key('Z', kControlHeld, c);
         EXPECT_EQ(e.Text(), "PASTED");
         return e.Key('Z', kControlHeld, c);
       },
       "STED", 0, 0, 0, false},
      {"Ctrl+Shift+Z undoes as Ctrl+Z does", upper, "ABC", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.Key(vk::kBack, 0, c);
         return e.Key('Z', kControlHeld | kShiftHeld, c);
       },
       "ABC", 2, 3, 3, false},
      {"typed characters are undone together", upper, "", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.Type("a");
         e.Type("b");
         return e.Key('Z', kControlHeld, c);
       },
       "", 0, 0, 0, false},
      {"Ctrl+Delete deletes to the end of the line", upper, "ABCDEF", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SetSelection(1, 1);
         return e.Key(vk::kDelete, kControlHeld, c);
       },
       "A", 1, 1, 1, false},
      {"Ctrl+Delete with a selection deletes only the selection", upper, "ABCDEF", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SetSelection(0, 1);
         return e.Key(vk::kDelete, kControlHeld, c);
       },
       "BCDEF", 0, 0, 0, false},
      {"Shift+Delete without a selection deletes backwards, the clipboard kept", upper, "ABCDEF",
       25, "KEPT",
       [](EditModel& e, Clipboard& c) {
         e.SetSelection(4, 4);
         const EditResult result = e.Key(vk::kDelete, kShiftHeld, c);
         EXPECT_EQ(c.ClipboardText(), "KEPT");
         return result;
       },
       "ABCEF", 3, 3, 3, false},
      {"Shift+Delete at the start changes nothing", upper, "AB", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SetSelection(0, 0);
         return e.Key(vk::kDelete, kShiftHeld, c);
       },
       "AB", 0, 0, 0, false},
      {"Ctrl+Shift+Delete does nothing", upper, "ABCDEF", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SetSelection(2, 2);
         return e.Key(vk::kDelete, kShiftHeld | kControlHeld, c);
       },
       "ABCDEF", 2, 2, 2, false},
      // Ctrl+Backspace and Ctrl+A are ours: the entry under Wine does nothing with them.
      {"Ctrl+Backspace deletes the word before the caret", upper, "AB CD", 25, "",
       key(vk::kBack, kControlHeld), "AB ", 3, 3, 3, false},
      {"Ctrl+A selects everything", upper, "ABCD", 25, "", key('A', kControlHeld), "ABCD", 0, 4, 4,
       false},
      {"undo puts back what two Backspaces took and selects it", upper, "ABC", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.Key(vk::kBack, 0, c);
         e.Key(vk::kBack, 0, c);
         return e.Key('Z', kControlHeld, c);
       },
       "ABC", 1, 3, 3, false},
      {"undo again takes the undo back", upper, "ABC", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.Key(vk::kBack, 0, c);
         e.Key('Z', kControlHeld, c);
         return e.Key('Z', kControlHeld, c);
       },
       "AB", 2, 2, 2, false},
      {"undo of typing over a selection brings the selected text back, selected", upper,
       "ENTER VIN", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SelectAll();
         e.Type("ab");
         return e.Key('Z', kControlHeld, c);
       },
       "ENTER VIN", 0, 9, 9, false},
      {"typing somewhere else is an edit of its own", upper, "", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.Type("xy");
         e.Key(vk::kLeft, 0, c);
         e.Type("z");
         return e.Key('Z', kControlHeld, c);
       },
       "XY", 1, 1, 1, false},
      {"Delete after Delete is one edit to undo", upper, "ABCD", 25, "",
       [](EditModel& e, Clipboard& c) {
         e.SetSelection(1, 1);
         e.Key(vk::kDelete, 0, c);
         e.Key(vk::kDelete, 0, c);
         return e.Key('Z', kControlHeld, c);
       },
       "ABCD", 1, 3, 3, false},
  };
  for (const Case& c : cases) {
    SixPixels measure;
    measure.clipboard = c.clipboard;
    // 64 pixels: the text area inside the edges and margins is 60, ten characters.
    EditModel edit(c.start, c.style, measure, 60);
    edit.SetLimit(c.limit);
    edit.SetSelection(c.start.size(), c.start.size());
    const EditResult result = c.edit(edit, measure);
    EXPECT_EQ(edit.Text(), c.text) << c.name;
    EXPECT_EQ(edit.SelectionStart(), c.selStart) << c.name;
    EXPECT_EQ(edit.SelectionEnd(), c.selEnd) << c.name;
    EXPECT_EQ(edit.Caret(), c.caret) << c.name;
    EXPECT_EQ(result.refused, c.refused) << c.name;
  }
}

TEST(EditModel, ScrollsToKeepTheCaretInView) {
  SixPixels measure;
  EditModel edit("", ES_AUTOHSCROLL, measure, 60);
  edit.Type("ABCDEFGHIJKLMNO");  // 90 pixels in a 60-pixel area
  EXPECT_EQ(edit.ScrollX(), 30);
  EXPECT_EQ(edit.CaretX(), 60);
  edit.Key(vk::kHome, 0, measure);
  EXPECT_EQ(edit.ScrollX(), 0);
  edit.Press(13, false);  // nearer the boundary after B than after C
  EXPECT_EQ(edit.Caret(), 2u);
  edit.DoubleClick(3);
  EXPECT_EQ(edit.SelectionEnd(), 15u);
}

// The platform's entry scrolls by whole characters: the caret gone out on the right scrolls the
// text on until it stands two thirds in or the text's end is in view; gone out on the left, it
// comes back a third in. 30 characters of 6 pixels in a 60-pixel area.
TEST(EditModel, ScrollsByWholeCharactersAndByThirds) {
  SixPixels measure;
  EditModel edit("", ES_AUTOHSCROLL, measure, 60);
  edit.Type("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
  EXPECT_EQ(edit.ScrollX(), 120);  // the end in view: 20 characters scrolled
  for (int i = 0; i < 11; ++i) edit.Key(vk::kLeft, 0, measure);
  EXPECT_EQ(edit.Caret(), 19u);      // out on the left of character 20
  EXPECT_EQ(edit.ScrollX(), 90);     // 15 scrolled: the caret 24 pixels in, the first
  EXPECT_EQ(edit.CaretX(), 24);      // character boundary a third (20) or more in
  for (int i = 0; i < 7; ++i) edit.Key(vk::kRight, 0, measure);
  EXPECT_EQ(edit.Caret(), 26u);      // out on the right: at 156 past 90 + 60
  EXPECT_EQ(edit.ScrollX(), 120);    // two thirds in (40) at 20 scrolled, the end in view
}

// A character wider than the others: scrolled out whole, not by the pixels it overhangs.
class WideW : public SixPixels {
 public:
  int TextWidth(std::string_view text) const override {
    int width = 0;
    for (const char c : text) width += c == 'W' ? 10 : 6;
    return width;
  }
};

TEST(EditModel, ScrollsOutAWholeCharacter) {
  WideW measure;
  EditModel edit("", ES_AUTOHSCROLL, measure, 60);
  edit.Type("AAAAAAAAAW");  // 64 pixels: 4 beyond the area
  EXPECT_EQ(edit.ScrollX(), 6);
  EXPECT_EQ(edit.CaretX(), 58);
}

// A double click at `x` pixels (6 a character) into "  AB  CD EF": the word under it with the
// blanks after it; on blanks, the word before them as well. The character before the boundary
// nearest the pointer decides, as the platform's entry finds it.
TEST(EditModel, ADoubleClickSelectsTheWordAndTheBlanksAfterIt) {
  struct Case {
    const char* name;
    int x;
    std::size_t start, end;
  };
  const Case cases[] = {
      {"the leading blanks", 3, 0, 2},
      {"the right half of A", 16, 2, 6},
      {"just past B", 27, 2, 6},
      {"the blanks after AB", 33, 2, 6},
      {"the left half of C: the boundary before it, after the blanks", 38, 2, 6},
      {"the right half of C", 40, 6, 9},
      {"the last word, no blank after it", 63, 9, 11},
  };
  SixPixels measure;
  for (const Case& c : cases) {
    EditModel edit("  AB  CD EF", ES_AUTOHSCROLL, measure, 90);
    edit.DoubleClick(c.x);
    EXPECT_EQ(edit.SelectionStart(), c.start) << c.name;
    EXPECT_EQ(edit.SelectionEnd(), c.end) << c.name;
  }
}

// The list box: 4 lines of 10 pixels fit, the scroll bar 16 wide.
TEST(ListBoxModel, InsertsKeepTheViewAndTheSelectedLine) {
  ListBoxModel list(10, {100, 40}, 16);
  EXPECT_EQ(list.CaretIndex(), 0);  // the focus rectangle's place in an empty list
  for (const char* line : {"d", "c", "b", "a"}) list.Insert(0, line);
  EXPECT_FALSE(list.ScrollBarShown());
  EXPECT_EQ(list.Insert(5, "never"), -1);
  EXPECT_EQ(list.Insert(-1, "e"), 4);
  EXPECT_TRUE(list.ScrollBarShown());
  EXPECT_TRUE(list.Press({5, 15}).selectionChanged);  // the second line
  EXPECT_EQ(list.Selected(), 1);
  list.Insert(0, "new");
  EXPECT_EQ(list.Selected(), 2);  // still "b"
  EXPECT_EQ(list.Line(2), "b");
  EXPECT_EQ(list.TopIndex(), 0);
  // The caret is the selected line, so Down goes on from "b" (Wine's list, whose caret stays
  // behind, goes one line off).
  EXPECT_EQ(list.CaretIndex(), 2);
  list.Key(vk::kDown);
  EXPECT_EQ(list.Line(list.Selected()), "c");
}

// Thirty lines in a list that shows ten: the bar's arrows are 16 pixels high, its thumb
// 22 pixels long in a 68-pixel track, at the top.
TEST(ListBoxModel, ScrollsByItsBarTheWheelAndTheKeys) {
  struct Case {
    const char* name;
    std::function<void(ListBoxModel&)> act;
    int top, selected;
  };
  const Case cases[] = {
      {"the down arrow",
       [](ListBoxModel& l) {
         l.Press({90, 90});
       },
       1, -1},
      {"the track below the thumb: a page",
       [](ListBoxModel& l) {
         l.Press({90, 50});
       },
       10, -1},
      {"the up arrow at the top",
       [](ListBoxModel& l) {
         l.Press({90, 2});
       },
       0, -1},
      {"the thumb dragged to the end",
       [](ListBoxModel& l) {
         l.Press({90, 20});
         l.Drag({90, 66});
         l.Release();
       },
       20, -1},
      {"the wheel, three lines a notch", [](ListBoxModel& l) { l.Wheel(-1); }, 3, -1},
      {"the wheel stops at the last page", [](ListBoxModel& l) { l.Wheel(-9); }, 20, -1},
      // With nothing selected, Wine's list takes the first End or Page Down to line 0.
      {"End selects the last line and shows it", [](ListBoxModel& l) { l.Key(vk::kEnd); }, 20, 29},
      {"Page Down with nothing selected: a page less one line on from the caret",
       [](ListBoxModel& l) { l.Key(vk::kNext); }, 0, 9},
      {"Page Down from the fourth line",
       [](ListBoxModel& l) {
         l.Press({5, 35});
         l.Key(vk::kNext);
       },
       3, 12},
      {"Page Up from inside the page",
       [](ListBoxModel& l) {
         l.Wheel(-1);
         l.Press({5, 75});
         l.Key(vk::kPrior);
       },
       1, 1},
      {"Right acts as Down, Left as Up",
       [](ListBoxModel& l) {
         l.Press({5, 25});
         l.Key(vk::kRight);
         l.Key(vk::kRight);
         l.Key(vk::kLeft);
       },
       0, 3},
      {"Down with nothing selected selects the caret line",
       [](ListBoxModel& l) { l.Key(vk::kDown); }, 0, 0},
      {"a letter selects the next line beginning with it", [](ListBoxModel& l) { l.Type('p'); }, 6,
       15},
  };
  for (const Case& c : cases) {
    ListBoxModel list(10, {100, 100}, 16);
    for (int i = 0; i < 30; ++i)
      list.Insert(-1, std::string(1, static_cast<char>('a' + i % 26)) + "x");
    c.act(list);
    EXPECT_EQ(list.TopIndex(), c.top) << c.name;
    EXPECT_EQ(list.Selected(), c.selected) << c.name;
  }
}

// A Turkish locale for the process, made from the system's locale sources where none is
// installed; the name taken, or null where there is none to be had.
const char* SetTurkishLocale(const std::string& madeIn) {
  const char* const names[] = {"tr_TR.UTF-8", "tr_TR.utf8", "tr_TR", "tr_TR.ISO-8859-9"};
  for (const char* name : names) {
    if (std::setlocale(LC_ALL, name) != nullptr) return name;
  }
  const std::string make = "localedef -i tr_TR -f UTF-8 " + madeIn + "/tr_TR.UTF-8 2>/dev/null";
  if (std::system(make.c_str()) != 0) return nullptr;
  setenv("LOCPATH", madeIn.c_str(), 1);
  return std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr ? "tr_TR.UTF-8" : nullptr;
}

// Under a Turkish locale the C library's toupper leaves "i" as it is (its capital is the
// dotted one); the list's type-to-find must still take "i" for the line beginning with "I".
TEST(ListBoxModel, TypeToFindFoldsTheSameInATurkishLocale) {
  const std::string madeIn = ::testing::TempDir() + "turkish-locale";
  std::filesystem::create_directories(madeIn);
  const char* locale = SetTurkishLocale(madeIn);
  if (locale == nullptr) GTEST_SKIP() << "no Turkish locale, and none could be made";
  ListBoxModel list(10, {100, 100}, 16);
  for (const char* line : {"A", "I", "i", "J"}) list.Insert(-1, line);
  list.Type('i');
  EXPECT_EQ(list.Selected(), 1) << locale;
  list.Type('I');
  EXPECT_EQ(list.Selected(), 2) << locale;
  std::setlocale(LC_ALL, "C");
}

TEST(Windows1252, MapsBothWaysAndMarksWhatItCannotHold) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"ASCII", "VIN 123", "VIN 123"},
      {"the high places", "\u20AC\u201A\u0178\u00A0\u00FF", "\x80\x82\x9F\xA0\xFF"},
      {"the C1 places with no character", "\u0081\u008D", "\x81\x8D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes) << c.name;
    EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8) << c.name;
  }
  // A character beyond 16 bits is one character, and one '?'; so is a malformed byte.
  EXPECT_EQ(Utf8ToWindows1252("\u0416\U0001F697x\xFF"), "??x?");
}

// Columns: the text with its markers; the text shown, where its mnemonic stands (-1: none) and
// the letter a key is matched with.
TEST(Mnemonic, TheFirstSingleMarkerCountsAndADoubleOneIsAnAmpersand) {
  struct Case {
    std::string text;
    std::string shown;
    int underlined;
    char letter;
  };
  const Case cases[] = {
      {"&Quit\bALT+F4", "Quit\bALT+F4", 0, 'Q'},
      {"Cu&t", "Cut", 2, 'T'},
      {"Fish &&Chips", "Fish &Chips", -1, 0},
      {"R&&&D", "R&D", 2, 'D'},
      {"&a&b", "ab", 0, 'A'},
      {"end&", "end&", -1, 0},
      {"&&", "&", -1, 0},
      {"&\xE9t\xE9", "\xE9t\xE9", 0, '\xC9'},
      {"", "", -1, 0},
  };
  for (const Case& c : cases) {
    const MnemonicText parsed = ParseMnemonic(c.text);
    EXPECT_EQ(parsed.shown, c.shown) << c.text;
    EXPECT_EQ(parsed.underlined, c.underlined) << c.text;
    EXPECT_EQ(parsed.Letter(), c.letter) << c.text;
  }
}

}  // namespace
