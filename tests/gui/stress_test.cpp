// The window under load and odd input: many decodes in a row, a megabyte pasted into the
// entry, characters that Windows-1252 cannot hold; and what a screen reader is told.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>

#include "dialog_api.h"
#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

// Pads with zeros to five digits and does not cut longer numbers, so values from 0 to 99999 give
// 13 characters: 42 becomes RM23N0A100042.
QString VinFor(int i) { return QStringLiteral("RM23N0A1%1").arg(i, 5, 10, QLatin1Char('0')); }

// Replaces the entry's text with the clipboard's, by the keyboard.
void PasteOver(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  // Home and Shift+End select the whole entry, so the paste replaces the previous VIN instead of
  // going in at the caret.
  Press(Qt::Key_Home);
  Press(Qt::Key_End, Qt::ShiftModifier);
  Press(Qt::Key_V, Qt::ControlModifier);
}

QStringList Results() { return Lines(MainWindow(), IDC_RESULTS); }

TEST(Stress, TenThousandDecodesInARowKeepEveryLine) {
  constexpr int kDecodes = 10000;
  Scenario steps;
  // The whole loop is one action, and the scenario counts its bound only while it waits, so a slow
  // run of decodes does not time out.
  Started(steps).Do([] {
    for (int i = 0; i < kDecodes; ++i) {
      PasteOver(VinFor(i));
      Press(Qt::Key_Return);
    }
    const QStringList lines = Results();
    // A mismatch leaves this action before any line is indexed; Escape is then not pressed, and
    // the scenario ends the dialog once its bound is spent.
    ASSERT_EQ(lines.size(), 8 * kDecodes);
    for (int block = 0; block < kDecodes; ++block) {
      const int i = kDecodes - 1 - block;  // the newest block on top
      // Block 0 holds number 9999: its first line is RM23N0A109999 and its eighth 009999, the last
      // six characters with the leading 1 shown as 0.
      ASSERT_EQ(lines[8 * block], VinFor(i)) << block;
      ASSERT_EQ(lines[8 * block + 7], QStringLiteral("0%1").arg(i, 5, 10, QLatin1Char('0')));
    }
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

TEST(Stress, AMegabytePastedKeepsTwentyFiveAndDecodesTwentyFour) {
  Scenario steps;
  Started(steps).Do([] {
    QGuiApplication::clipboard()->setText("rm23n0a123456" + QString(1 << 20, QLatin1Char('x')));
    Press(Qt::Key_V, Qt::ControlModifier);  // replaces the selected prompt
    // The 13 characters typed in small letters leave room for 12 of the x's, which makes 25.
    EXPECT_EQ(Text(MainWindow(), IDC_VIN), "RM23N0A123456XXXXXXXXXXXX");
    Press(Qt::Key_Return);
    EXPECT_EQ(Results().at(0), "RM23N0A123456XXXXXXXXXXX");
    // The number comes from a fixed place after the seventh character, not from the end of the
    // text, so the trailing X's leave it unchanged.
    EXPECT_EQ(Results().at(7), "023456");
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

TEST(Stress, CharactersOutsideWindows1252BecomeQuestionMarks) {
  Scenario steps;
  Started(steps).Do([] {
    QGuiApplication::clipboard()->setText(QString::fromUtf8("r\u0416\U0001F697\u20AC\u00E9\u4E2D"));
    Press(Qt::Key_V, Qt::ControlModifier);
    Press(Qt::Key_Return);
    // Each character is one of the code page's: an emoji is one '?', never half of one.
    EXPECT_EQ(Text(MainWindow(), IDC_VIN), QString::fromUtf8("R??\u20AC\u00C9?"));
    EXPECT_EQ(Results().at(0), QString::fromUtf8("R??\u20AC\u00C9?"));
    // The leading R is enough for this line, though a question mark follows it.
    EXPECT_EQ(Results().at(2), "Belvedere");
    EXPECT_EQ(Results().at(1), "Unknown Year");
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

// A control without an accessible interface gives an empty name, which fails the comparison
// instead of crashing the test.
QString AccessibleName(QObject* object) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
  return accessible == nullptr ? QString() : accessible->text(QAccessible::Name);
}

TEST(Accessibility, ControlsAreNamedAndADecodeCanBeRead) {
  Scenario steps;
  Started(steps).Do([] {
    struct Named {
      int id;
      const char* name;
    };
    const Named names[] = {{IDC_VIN, "Enter VIN"},       {IDC_DECODE, "Decode!"},
                           {IDC_EXIT, "Exit"},           {IDC_RESULTS, "Results"},
                           {IDC_VIN_LABEL, "Enter VIN"}, {IDC_LOGO, "Fendral VIN Decoder"}};
    for (const Named& named : names) {
      EXPECT_EQ(AccessibleName(QtBackend::WidgetOf(GetDlgItem(MainWindow(), named.id))), named.name)
          << named.id;
    }
    Type("RM23N0A123456");
    Press(Qt::Key_Return);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(
        QtBackend::WidgetOf(GetDlgItem(MainWindow(), IDC_RESULTS)));
    ASSERT_NE(list, nullptr);
    // One decode adds eight lines, so this also shows that the list started empty, and it guards
    // the child lookups below.
    ASSERT_EQ(list->childCount(), 8);
    const QStringList want = {"RM23N0A123456", "1970", "Belvedere", "RoadRunner"};
    for (int i = 0; i < want.size(); ++i) {
      EXPECT_EQ(list->child(i)->text(QAccessible::Name), want[i]);
    }
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

}  // namespace
