// The window under load and odd input: many decodes in a row, a megabyte pasted into the
// entry, characters that Windows-1252 cannot hold; and what a screen reader is told.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>

#include "dialog_api.h"
#include "gui_helpers.h"
#include "resource_ids.h"
#include "resource_module.h"
#include "program_steps.h"
#include "scenario.h"

namespace {

using namespace guitest;

QString VinFor(int i) { return QStringLiteral("RM23N0A1%1").arg(i, 5, 10, QLatin1Char('0')); }

TEST(Stress, TenThousandDecodesInARowKeepEveryLine) {
  constexpr int kDecodes = 10000;
  Scenario steps;
  Started(steps).Do([] {
    for (int i = 0; i < kDecodes; ++i) {
      Entry()->setText(VinFor(i));
      Press(Qt::Key_Return);
    }
    QListWidget* list = Results();
    ASSERT_EQ(list->count(), 8 * kDecodes);
    for (int block = 0; block < kDecodes; ++block) {
      const int i = kDecodes - 1 - block;  // the newest block on top
      ASSERT_EQ(list->item(8 * block)->text(), VinFor(i)) << block;
      ASSERT_EQ(list->item(8 * block + 7)->text(), QStringLiteral("0%1").arg(i, 5, 10, QLatin1Char('0')));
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
    EXPECT_EQ(Entry()->text(), "RM23N0A123456XXXXXXXXXXXX");
    Press(Qt::Key_Return);
    EXPECT_EQ(Results()->item(0)->text(), "RM23N0A123456XXXXXXXXXXX");
    EXPECT_EQ(Results()->item(7)->text(), "023456");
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
    EXPECT_EQ(Results()->item(0)->text(), QString::fromUtf8("R??\u20AC\u00C9?"));
    EXPECT_EQ(Results()->item(2)->text(), "Belvedere");
    EXPECT_EQ(Results()->item(1)->text(), "Unknown Year");
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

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
    const Named names[] = {{IDC_VIN, "Enter VIN"},
                           {IDC_DECODE, "Decode!"},
                           {IDC_EXIT, "Exit"},
                           {IDC_RESULTS, "Results"},
                           {IDC_VIN_LABEL, "Enter VIN"},
                           {IDC_LOGO, "Fendral VIN Decoder"}};
    for (const Named& named : names) {
      EXPECT_EQ(AccessibleName(Control(MainWindow(), named.id)), named.name) << named.id;
    }
    Type("RM23N0A123456");
    Press(Qt::Key_Return);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Results());
    ASSERT_NE(list, nullptr);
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
