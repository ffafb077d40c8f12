#include "list_box_accessible.h"

#include <QPointer>
#include <map>

#include "control_widgets.h"
#include "drawn_geometry.h"
#include "qt_text.h"

namespace platform::qt {
namespace {

class LineAccessible : public QAccessibleInterface {
 public:
  LineAccessible(ListBoxWidget* list, int index) : list_(list), index_(index) {}

  bool isValid() const override {
    return list_ != nullptr && index_ < list_->control().List()->Count();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(list_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QString text(QAccessible::Text t) const override {
    if (!isValid() || t != QAccessible::Name) return {};
    const std::string& line = list_->control().List()->Line(index_);
    // An empty name is read as nothing at all, or as the reader's own word for a blank.
    return line.empty() ? QStringLiteral("empty line") : FromWindows1252(line);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect line = list_->LineRect(index_);
    return DrawnRect(QRect(list_->mapToGlobal(line.topLeft()), line.size()), list_);
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    const core::ListBoxModel& lines = *list_->control().List();
    s.selectable = s.focusable = true;
    s.selected = index_ == lines.Selected();
    s.focused = list_->control().HasFocus() && index_ == lines.CaretIndex();
    s.invisible = index_ < lines.TopIndex() || index_ >= lines.TopIndex() + lines.VisibleLines();
    return s;
  }

 private:
  QPointer<ListBoxWidget> list_;
  int index_;
};

class ListAccessible : public DrawnWidgetAccessible {
 public:
  explicit ListAccessible(ListBoxWidget* list) : DrawnWidgetAccessible(list, QAccessible::List) {}

  int childCount() const override { return List()->control().List()->Count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (auto found = lines_.find(index); found != lines_.end()) {
      return QAccessible::accessibleInterface(found->second);
    }
    auto* line = new LineAccessible(List(), index);
    // Registering hands the line over to QAccessible, so it is released through its id and not
    // with delete.
    lines_[index] = QAccessible::registerAccessibleInterface(line);
    return line;
  }
  // Finds only lines that child() has handed out; anything else gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [index, id] : lines_) {
      if (QAccessible::accessibleInterface(id) == child) return index;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = List()->control().List()->TopIndex(); i < childCount(); ++i) {
      QAccessibleInterface* line = child(i);
      if (line->rect().contains(x, y)) return line;
      // Tested after the hit check, so the first line past the full ones, which may show in part,
      // can still be hit; the search then ends without making interfaces for the rest.
      if (line->state().invisible) break;
    }
    return nullptr;
  }

  /// Lines move when one is inserted above them: the interfaces handed out are dropped.
  /// A decode's lines are not announced as they go in, as they are not on the platform: Qt 6.4
  /// has no announcement event to say them without taking the focus from the entry, and moving
  /// the focus would change what the keys do next. A reader hears each line as the list is
  /// moved through.
  void Forget() {
    for (const auto& [index, id] : lines_) QAccessible::deleteAccessibleInterface(id);
    // The ids are dead now; left in the map, child() would look up deleted interfaces.
    lines_.clear();
  }

 private:
  ListBoxWidget* List() const { return static_cast<ListBoxWidget*>(widget()); }
  // The lines handed out so far, so each line has one interface while it stays in place.
  mutable std::map<int, QAccessible::Id> lines_;
};

}  // namespace

QAccessibleInterface* NewListBoxAccessible(ListBoxWidget* list) { return new ListAccessible(list); }

void TellOfLineReached(ListBoxWidget* list, int index) {
  QAccessibleEvent focus(list, QAccessible::Focus);
  focus.setChild(index);
  QAccessible::updateAccessibility(&focus);
  QAccessibleEvent selection(list, QAccessible::Selection);
  selection.setChild(index);
  QAccessible::updateAccessibility(&selection);
}

void ForgetListBoxLines(ListBoxWidget* list) {
  if (auto* accessible =
          dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(list))) {
    accessible->Forget();
  }
}

}  // namespace platform::qt
