// Accessible interfaces of our own, where Qt's would mislead a screen reader or has none: one
// factory hands them all out, so that no two factories of ours depend on the order Qt asks them.
#include "accessible_interfaces.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QFrame>
#include <QKeySequence>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QWindow>

#include "control_widgets.h"
#include "dialog_window.h"
#include "drawn_geometry.h"
#include "list_box_accessible.h"
#include "mnemonic.h"
#include "qt_text.h"

namespace platform {
namespace {

using qt::ChildDrawnAt;
using qt::DrawnRect;
using qt::DrawnWidgetAccessible;

// An item of a popup menu. Its text as the menu shows it: the name with its mnemonic marked by
// "&", and, after a tab, the shortcut shown flush right ("&Quit\tALT+F4"). Qt's own item reads
// the two joined by the tab as its name, its mnemonic as its only key binding, and its place
// unscaled.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

  bool isValid() const override { return !menu_.isNull() && !action_.isNull(); }
  QObject* object() const override { return action_; }
  QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(menu_);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text kind) const override {
    if (!isValid()) return {};
    const QString text = action_->text();
    const qsizetype tab = text.indexOf(u'\t');
    switch (kind) {
      case QAccessible::Name:
        return qt::FromWindows1252(core::ParseMnemonic(qt::ToWindows1252(text.left(tab))).shown);
      case QAccessible::Accelerator: return tab < 0 ? QString() : Spoken(text.mid(tab + 1));
      default: return {};
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) return state;
    state.invisible = !menu_->isVisible() || !action_->isVisible();
    state.disabled = !action_->isEnabled();
    state.focusable = true;
    state.focused = menu_->isVisible() && menu_->activeAction() == action_;
    state.selected = state.focused;
    return state;
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = menu_->actionGeometry(action_);
    return DrawnRect(QRect(menu_->mapToGlobal(local.topLeft()), local.size()), menu_);
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name != pressAction() || !isValid() || !action_->isEnabled()) return;
    // As a click on the item: the menu closes, then the command comes.
    QPointer<QAction> action = action_;
    menu_->hide();
    QMetaObject::invokeMethod(
        action, [action] { if (action) action->trigger(); }, Qt::QueuedConnection);
  }
  // The mnemonic first, then the shortcut, as the toolkit's bridge lists an item's keys.
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name != pressAction() || !isValid()) return {};
    QStringList keys;
    const QString mnemonic = QKeySequence::mnemonic(action_->text().section(u'\t', 0, 0))
                                 .toString(QKeySequence::PortableText);
    if (!mnemonic.isEmpty()) keys << mnemonic;
    const QString shortcut = text(QAccessible::Accelerator);
    if (!shortcut.isEmpty()) keys << shortcut;
    return keys;
  }

 private:
  // A shortcut as a reader speaks it: "ALT+F4" is said letter by letter, "Alt+F4" as keys.
  static QString Spoken(const QString& shortcut) {
    const QKeySequence keys = QKeySequence::fromString(shortcut, QKeySequence::PortableText);
    return keys.isEmpty() ? shortcut : keys.toString(QKeySequence::PortableText);
  }

  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
};

// Stands for the window's system menu while menu mode is on it; see NewSystemMenuMark.
class SystemMenuMark : public QWidget {
 public:
  explicit SystemMenuMark(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1);  // where the menu opens, at the window's top-left corner
  }
};

class SystemMenuAccessible : public DrawnWidgetAccessible {
 public:
  explicit SystemMenuAccessible(SystemMenuMark* mark)
      : DrawnWidgetAccessible(mark, QAccessible::MenuItem, QStringLiteral("System")) {}

  QAccessible::State state() const override {
    QAccessible::State state = DrawnWidgetAccessible::state();
    state.focusable = true;
    state.focused = true;
    state.selected = true;
    return state;
  }
};

// A dialog's window. A popup menu is a window of its own, which the toolkit leaves out of the
// program's windows and its owner's children: the menus the dialog has open (the entry's, the
// system menu) are read as its last children while they are open.
class DialogAccessible : public DrawnWidgetAccessible {
 public:
  explicit DialogAccessible(QWidget* window)
      : DrawnWidgetAccessible(window, QAccessible::Dialog) {}

  int childCount() const override {
    return DrawnWidgetAccessible::childCount() + static_cast<int>(OpenMenus().size());
  }
  QAccessibleInterface* child(int index) const override {
    const int widgets = DrawnWidgetAccessible::childCount();
    if (index < widgets) return DrawnWidgetAccessible::child(index);
    const QList<QMenu*> menus = OpenMenus();
    return index - widgets < menus.size()
               ? QAccessible::queryAccessibleInterface(menus[index - widgets])
               : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const qsizetype menu = child != nullptr ? OpenMenus().indexOf(child->object()) : -1;
    return menu < 0 ? DrawnWidgetAccessible::indexOfChild(child)
                    : DrawnWidgetAccessible::childCount() + static_cast<int>(menu);
  }

 private:
  QList<QMenu*> OpenMenus() const {
    QList<QMenu*> open;
    for (QMenu* menu : widget()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
      if (menu->isVisible()) open << menu;
    }
    return open;
  }
};

// The toolkit's own interface of a widget, told where the widget is drawn.
class DrawnPlaceAccessible : public QAccessibleInterface {
 public:
  explicit DrawnPlaceAccessible(QAccessibleInterface* toolkit)
      : toolkit_(QAccessible::uniqueId(toolkit)) {}
  ~DrawnPlaceAccessible() override { QAccessible::deleteAccessibleInterface(toolkit_); }

  bool isValid() const override { return Toolkit() != nullptr && Toolkit()->isValid(); }
  QObject* object() const override { return Toolkit() ? Toolkit()->object() : nullptr; }
  QWindow* window() const override { return Toolkit()->window(); }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    return Toolkit()->relations(match);
  }
  QAccessibleInterface* focusChild() const override { return Toolkit()->focusChild(); }
  QAccessibleInterface* childAt(int x, int y) const override { return ChildDrawnAt(*this, x, y); }
  QAccessibleInterface* parent() const override { return Toolkit()->parent(); }
  QAccessibleInterface* child(int index) const override { return Toolkit()->child(index); }
  int childCount() const override { return Toolkit()->childCount(); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return Toolkit()->indexOfChild(child);
  }
  QString text(QAccessible::Text kind) const override { return Toolkit()->text(kind); }
  void setText(QAccessible::Text kind, const QString& text) override {
    Toolkit()->setText(kind, text);
  }
  QRect rect() const override {
    return DrawnRect(Toolkit()->rect(), qobject_cast<QWidget*>(object()));
  }
  QAccessible::Role role() const override { return Toolkit()->role(); }
  QAccessible::State state() const override { return Toolkit()->state(); }
  QColor foregroundColor() const override { return Toolkit()->foregroundColor(); }
  QColor backgroundColor() const override { return Toolkit()->backgroundColor(); }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return Toolkit()->interface_cast(type);
  }

 private:
  QAccessibleInterface* Toolkit() const { return QAccessible::accessibleInterface(toolkit_); }
  QAccessible::Id toolkit_;
};

// Ours where the toolkit's would mislead a reader; null where the toolkit's will do.
QAccessibleInterface* OwnInterface(const QString& className, QObject* object) {
  // The list box first: it declares no meta-object of its own, so Qt names it a plain frame.
  if (auto* list = dynamic_cast<qt::ListBoxWidget*>(object)) return qt::NewListBoxAccessible(list);
  if (auto* mark = dynamic_cast<SystemMenuMark*>(object)) return new SystemMenuAccessible(mark);
  if (auto* window = dynamic_cast<qt::DialogWindow*>(object)) return new DialogAccessible(window);
  if (className == u"QAction") {
    auto* action = static_cast<QAction*>(object);
    // A popup's own action is added to the popup too, but is an item of the bar that holds it.
    if (action->isSeparator() || action->menu() != nullptr) return nullptr;
    for (QObject* user : action->associatedObjects()) {
      if (auto* menu = qobject_cast<QMenu*>(user)) return new MenuItemAccessible(menu, action);
    }
    return nullptr;
  }
  // Only a plain frame: a label is a frame too, and keeps its own interface.
  if (className == u"QFrame" && object->metaObject() == &QFrame::staticMetaObject) {
    return new DrawnWidgetAccessible(static_cast<QFrame*>(object), QAccessible::Grouping);
  }
  return nullptr;
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  // While the toolkit is asked for its own interface of a widget, this factory has none.
  static bool askingToolkit = false;
  if (askingToolkit) return nullptr;
  if (QAccessibleInterface* own = OwnInterface(className, object)) return own;
  if (!object->isWidgetType()) return nullptr;
  askingToolkit = true;
  QAccessibleInterface* toolkit = QAccessible::queryAccessibleInterface(object);
  askingToolkit = false;
  return toolkit != nullptr ? new DrawnPlaceAccessible(toolkit) : nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

QWidget* NewSystemMenuMark(QWidget* window) {
  auto* mark = new SystemMenuMark(window);
  mark->show();
  QAccessibleEvent focus(mark, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
  return mark;
}

}  // namespace platform
