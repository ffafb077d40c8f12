// Accessible interfaces of our own, where Qt's would mislead a screen reader or has none: one
// factory hands them all out, so that no two factories of ours depend on the order Qt asks them.
#include "accessible_interfaces.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QWindow>

#include "control_widgets.h"
#include "list_box_accessible.h"
#include "mnemonic.h"
#include "qt_text.h"

namespace platform {
namespace {

// A menu item's text as the menu shows it: the name with its mnemonic marked by "&", and, after
// a tab, the shortcut shown flush right. Qt's own item reads the two joined by the tab as its
// name, and its mnemonic as its only key binding.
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
      case QAccessible::Accelerator: return text.mid(tab + 1);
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
    return QRect(menu_->mapToGlobal(local.topLeft()), local.size());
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
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name != pressAction()) return {};
    const QString shortcut = text(QAccessible::Accelerator);
    return shortcut.isEmpty() ? QStringList() : QStringList{shortcut};
  }

 private:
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

class SystemMenuAccessible : public QAccessibleWidget {
 public:
  explicit SystemMenuAccessible(SystemMenuMark* mark)
      : QAccessibleWidget(mark, QAccessible::MenuItem, QStringLiteral("System")) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = true;
    state.focused = true;
    state.selected = true;
    return state;
  }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  // The list box first: it declares no meta-object of its own, so Qt names it a plain frame.
  if (auto* list = dynamic_cast<qt::ListBoxWidget*>(object)) return qt::NewListBoxAccessible(list);
  if (auto* mark = dynamic_cast<SystemMenuMark*>(object)) return new SystemMenuAccessible(mark);
  if (className == u"QAction") {
    auto* action = static_cast<QAction*>(object);
    if (!action->text().contains(u'\t')) return nullptr;
    for (QObject* user : action->associatedObjects()) {
      if (auto* menu = qobject_cast<QMenu*>(user)) return new MenuItemAccessible(menu, action);
    }
    return nullptr;
  }
  // Only a plain frame: a label is a frame too, and keeps its own interface.
  if (className == u"QFrame" && object->metaObject() == &QFrame::staticMetaObject) {
    return new QAccessibleWidget(static_cast<QFrame*>(object), QAccessible::Grouping);
  }
  return nullptr;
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
