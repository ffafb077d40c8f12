#include "classic_look.h"

#include <qdrawutil.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QWidget>

#include "menu_metrics.h"
#include "mnemonic.h"
#include "qt_text.h"

namespace platform::qt {
namespace {

// A popup menu's measures as the platform lays one out: a raised frame; in each item a column
// for the check mark before the text and one for a submenu's arrow after it; a flush-right hint
// in a column of its own, a character's width and 2 pixels after the widest text it follows.
using core::kMenuArrowColumn;
using core::kMenuCheckColumn;
using core::kMenuFrame;
using core::kMenuHintGapBeyondCharacter;
using core::kMenuItemPadding;
using core::kMenuSeparatorHeight;
constexpr int kMenuBarItemPadding = 6;  // each side of a menu bar item's text

class ClassicStyle : public QProxyStyle {
 public:
  ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    // The menu bar enters menu mode when the core says so (Alt or F10 alone): the toolkit's
    // way in is its own Alt handling, which this turns on.
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    if (hint == SH_DrawMenuBarSeparator) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_MenuBarPanelWidth:
      case PM_MenuBarVMargin:
      case PM_MenuBarHMargin:
      case PM_MenuBarItemSpacing:
      case PM_MenuHMargin:
      case PM_MenuVMargin:
        return 0;
      case PM_MenuPanelWidth:
        return kMenuFrame;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item == nullptr) return QProxyStyle::sizeFromContents(type, option, size, widget);
    const QFontMetrics metrics(item->font);
    if (type == CT_MenuBarItem) {
      return {metrics.horizontalAdvance(Plain(item->text)) + 2 * kMenuBarItemPadding,
              kMenuBarHeight};
    }
    if (type == CT_MenuItem) {
      if (item->menuItemType == QStyleOptionMenuItem::Separator) return {1, kMenuSeparatorHeight};
      // The popup is as wide as its widest item, where an item with a hint is as wide as its
      // text, the gap and the widest hint. The toolkit adds the widest hint to the widest item
      // it is told of: an item without a hint leaves that out of its own width.
      const QStringList parts = item->text.split(QLatin1Char('\t'));
      const int text = kMenuCheckColumn + metrics.horizontalAdvance(Plain(parts.front())) +
                       kMenuArrowColumn;
      const int width = parts.size() > 1
                            ? text + AverageCharWidth(metrics) + kMenuHintGapBeyondCharacter
                            : std::max(0, text - WidestHint(widget, metrics));
      return {width, metrics.height() + kMenuItemPadding};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
      qDrawWinPanel(painter, option->rect, option->palette, false,
                    element == PE_PanelMenu ? &option->palette.brush(QPalette::Window) : nullptr);
      return;
    }
    if (element == PE_PanelMenuBar) {
      painter->fillRect(option->rect, option->palette.color(QPalette::Window));
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarEmptyArea) {
      painter->fillRect(option->rect, option->palette.color(QPalette::Window));
      return;
    }
    if (element == CE_MenuBarItem && item != nullptr) {
      // In menu mode the platform shows the item highlighted, open or not.
      const bool lit = (item->state & (State_Selected | State_Sunken)) != 0 &&
                       (item->state & State_Enabled);
      painter->fillRect(item->rect, item->palette.color(lit ? QPalette::Highlight : QPalette::Window));
      drawItemText(painter, item->rect, Qt::AlignCenter | Qt::TextShowMnemonic, item->palette,
                   true, item->text, lit ? QPalette::HighlightedText : QPalette::WindowText);
      return;
    }
    if (element == CE_MenuItem && item != nullptr) {
      DrawMenuItem(*item, *painter);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

 private:
  // A menu text as shown, its markers read by the dialog manager's one rule.
  static QString Plain(const QString& text) {
    return FromWindows1252(core::ParseMnemonic(ToWindows1252(text)).shown);
  }

  // The widest hint (the text after a tab) among the items of `menu`.
  static int WidestHint(const QWidget* menu, const QFontMetrics& metrics) {
    int widest = 0;
    if (menu == nullptr) return widest;
    for (const QAction* action : menu->actions()) {
      const QString text = action->text();
      const qsizetype tab = text.indexOf(QLatin1Char('\t'));
      if (tab >= 0) widest = std::max(widest, metrics.horizontalAdvance(text.mid(tab + 1)));
    }
    return widest;
  }

  void DrawMenuItem(const QStyleOptionMenuItem& item, QPainter& painter) const {
    const QPalette& colours = item.palette;
    const QRect r = item.rect;
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
      const int y = r.top() + r.height() / 2 - 1;
      qDrawShadeLine(&painter, r.left() + 1, y, r.right() - 1, y, colours, true, 1, 0);
      return;
    }
    const bool enabled = (item.state & State_Enabled) != 0;
    const bool lit = (item.state & State_Selected) != 0;
    // The highlight stands a pixel clear of the frame on either side.
    painter.fillRect(r, colours.color(QPalette::Window));
    if (lit) painter.fillRect(r.adjusted(1, 0, -1, 0), colours.color(QPalette::Highlight));
    QFont font = item.font;
    if (item.menuItemType == QStyleOptionMenuItem::DefaultItem) font.setBold(true);
    painter.save();
    painter.setFont(font);
    const QStringList parts = item.text.split(QLatin1Char('\t'));
    const QRect text = r.adjusted(kMenuCheckColumn, 0, -kMenuArrowColumn, 0);
    // The hints' column: the widest hint's width before the arrow column.
    const QRect hint = text.adjusted(text.width() - item.reservedShortcutWidth, 0, 0, 0);
    const auto draw = [&](const QPoint& offset, const QPalette::ColorRole role) {
      drawItemText(&painter, text.translated(offset),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, colours, true,
                   parts.front(), role);
      if (parts.size() > 1) {
        drawItemText(&painter, hint.translated(offset), Qt::AlignLeft | Qt::AlignVCenter,
                     colours, true, parts.back(), role);
      }
    };
    if (!enabled) {
      // Greyed, and embossed where it is not highlighted.
      if (!lit) draw({1, 1}, QPalette::Light);
      draw({}, QPalette::Dark);
    } else {
      draw({}, lit ? QPalette::HighlightedText : QPalette::WindowText);
    }
    painter.restore();
  }
};

}  // namespace

QStyle* ClassicMenuStyle() {
  static QStyle* const style = [] {
    auto* made = new ClassicStyle;
    made->setParent(qApp);
    return made;
  }();
  return style;
}

QStyle* ClassicScrollBarStyle() {
  static QStyle* const style = [] {
    QStyle* made = QStyleFactory::create(QStringLiteral("Windows"));
    if (made == nullptr) return QApplication::style();
    made->setParent(qApp);
    return made;
  }();
  return style;
}

int AverageCharWidth(const QFontMetrics& metrics) {
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return (letters / 26 + 1) / 2;
}

void UseClassicLook(QWidget& popup, const QWidget& over) {
  popup.setStyle(ClassicMenuStyle());
  popup.setFont(over.font());
}

void DrawButtonEdges(QPainter& painter, const QRect& rect, const QPalette& colours, bool pushed) {
  if (!pushed) {
    qDrawWinButton(&painter, rect, colours, false, nullptr);
    return;
  }
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(colours.color(QPalette::Shadow));
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.setPen(colours.color(QPalette::Dark));
  painter.drawRect(rect.adjusted(1, 1, -2, -2));
  painter.restore();
}

}  // namespace platform::qt
