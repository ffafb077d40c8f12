#include "control_widgets.h"

#include <qdrawutil.h>

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "accessible_interfaces.h"
#include "classic_look.h"
#include "dialog_units.h"
#include "list_box_accessible.h"
#include "qt_text.h"
#include "system_metrics.h"

namespace platform::qt {
namespace {

// The mouse is the core's: every widget lets it through to the client area below.
void PassMouseThrough(QWidget* widget) {
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  widget->setFocusPolicy(Qt::NoFocus);
  // The search goes down through all levels, so a list box's scroll bar is covered too. Children
  // added after this call would still take the mouse.
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    child->setFocusPolicy(Qt::NoFocus);
  }
}

// Returns the first icon whose name matches exactly, case included, or null. The pointer leads
// into the module's own icons, so it is good only as long as they are; `name` must not be null.
const IconResource* FindIcon(const ResourceModule& module, const char* name) {
  for (const IconResource& icon : module.icons) {
    if (std::strcmp(icon.name, name) == 0) return &icon;
  }
  return nullptr;
}

}  // namespace

void DrawFocusRect(QPainter& painter, const QRect& rect, const QPalette& palette) {
  QPen pen(palette.color(QPalette::WindowText));
  pen.setStyle(Qt::DotLine);
  pen.setWidth(1);
  painter.save();
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size: 10 by 10 is passed
  // on as 9 by 9 to cover columns and rows 0 to 9.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.restore();
}

// ---- Push buttons ----

ButtonWidget::ButtonWidget(core::Control& control, QWidget* parent)
    : FocusLeftToCore(FromWindows1252(control.Text()), parent), control_(control) {
  // In a QDialog, Qt would otherwise make a button the default as it gains focus; here only Update
  // decides that.
  setAutoDefault(false);
}

// The setters serve Qt and screen readers, since paintEvent asks the control itself. The closing
// repaint is therefore needed even when no setter changes anything, as when only the focus has
// moved.
void ButtonWidget::Update() {
  setEnabled(control_.Enabled());
  setDown(control_.Pushed());
  // What screen readers read as the default button: the one with the default border.
  setDefault(control_.ShowsDefaultBorder());
  update();
}

void ButtonWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  QRect face = rect();
  painter.fillRect(face, colours.color(QPalette::Button));
  if (control_.ShowsDefaultBorder()) {
    // The default border: one dark line around the button, also while it is disabled.
    painter.setPen(colours.color(QPalette::Active, QPalette::WindowText));
    painter.drawRect(face.adjusted(0, 0, -1, -1));
    // What follows is drawn inside the border: a 75 by 23 button leaves a face of 73 by 21.
    face.adjust(1, 1, -1, -1);
  }
  const bool pushed = control_.Pushed();
  DrawButtonEdges(painter, face, colours, pushed);
  // The label, sunk with the face while pushed; greyed and embossed while disabled.
  // The toolkit's own markup: each shown "&" doubled, one "&" before the underlined letter.
  const core::MnemonicText shown = control_.Shown();
  const auto escaped = [](std::string_view part) {
    return FromWindows1252(part).replace(QLatin1Char('&'), QStringLiteral("&&"));
  };
  const std::string_view all = shown.shown;
  // The text is split before "&" is doubled, because doubling would shift the index of the
  // underlined letter. "Save & Quit" with index 7 becomes "Save && &Quit"; a negative index means
  // no letter is underlined.
  const QString label =
      shown.underlined < 0
          ? escaped(all)
          : escaped(all.substr(0, shown.underlined)) + QLatin1Char('&') +
                escaped(all.substr(shown.underlined));
  const QRect text = pushed ? face.translated(1, 1) : face;
  constexpr int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
  if (control_.Enabled()) {
    painter.setPen(colours.color(QPalette::Active, QPalette::ButtonText));
  } else {
    // The light copy goes down first, one pixel right and below, so that the grey text lies over
    // it.
    painter.setPen(colours.color(QPalette::Light));
    painter.drawText(text.translated(1, 1), flags, label);
    painter.setPen(colours.color(QPalette::Disabled, QPalette::ButtonText));
  }
  painter.drawText(text, flags, label);
  // Measured from the face, not the shifted text, so the focus rectangle stays put while the
  // button is pushed.
  if (control_.HasFocus()) DrawFocusRect(painter, face.adjusted(3, 3, -3, -3), colours);
}

// ---- Entries ----

EntryWidget::EntryWidget(core::Control& control, QWidget* parent)
    : FocusLeftToCore(parent), control_(control), blink_(new QTimer(this)) {
  // The frame is left to paintEvent, which draws the sunken edge itself.
  setFrame(false);
  setMaxLength(32767);
  blink_->setInterval(core::kCaretBlinkMilliseconds);
  connect(blink_, &QTimer::timeout, this, [this] {
    caretShown_ = !caretShown_;
    update();
  });
}

bool EntryWidget::InActiveWindow() const { return window()->isActiveWindow(); }

// Shows the caret at once and begins a full interval, as starting a running timer restarts it; the
// caret thus stays visible while changes keep coming. Without the focus or an active window the
// timer rests, and paintEvent leaves the caret out.
void EntryWidget::RestartBlink() {
  caretShown_ = true;
  if (control_.HasFocus() && InActiveWindow()) {
    blink_->start();
  } else {
    blink_->stop();
  }
}

// The window's activation reaches its child widgets as WindowActivate and WindowDeactivate;
// ActivationChange goes to the window alone, so the entry would not start blinking until it
// next changed.
bool EntryWidget::event(QEvent* event) {
  const bool handled = FocusLeftToCore::event(event);
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
    RestartBlink();
    update();
  }
  return handled;
}

void EntryWidget::Update() {
  const core::EditModel& edit = *control_.Edit();
  ShowText(FromWindows1252(edit.Text()));
  const int anchor = static_cast<int>(edit.Anchor());
  const int caret = static_cast<int>(edit.Caret());
  if (anchor == caret) {
    setCursorPosition(caret);
  } else {
    setSelection(anchor, caret - anchor);
  }
  setEnabled(control_.Enabled());
  RestartBlink();
  update();
}

// Only the part that changed is replaced, so that a screen reader hears of the character typed
// or deleted, the selection replaced or the text pasted, not of the whole text each time.
void EntryWidget::ShowText(const QString& text) {
  const QString old = this->text();
  if (old == text) return;
  const qsizetype shorter = std::min(old.size(), text.size());
  qsizetype same = 0;
  while (same < shorter && old[same] == text[same]) ++same;
  qsizetype sameAtEnd = 0;
  while (sameAtEnd < shorter - same &&
         old[old.size() - 1 - sameAtEnd] == text[text.size() - 1 - sameAtEnd]) {
    ++sameAtEnd;
  }
  const qsizetype removed = old.size() - same - sameAtEnd;
  const QString inserted = text.mid(same, text.size() - same - sameAtEnd);
  if (removed > 0) {
    setSelection(static_cast<int>(same), static_cast<int>(removed));
    del();
  }
  if (!inserted.isEmpty()) {
    setCursorPosition(static_cast<int>(same));
    insert(inserted);
  }
}

void EntryWidget::paintEvent(QPaintEvent*) {
  // Text, scroll position and selection come from the edit model, not from the line edit's own
  // copy, whose scrolling plays no part in the picture.
  const core::EditModel& edit = *control_.Edit();
  QPainter painter(this);
  const QPalette& colours = palette();
  const bool enabled = control_.Enabled();
  const QRect whole = rect();
  painter.fillRect(whole, colours.color(enabled ? QPalette::Base : QPalette::Window));
  int edge = 0;
  if (control_.HasBorder()) {
    qDrawWinPanel(&painter, whole, colours, true);
    edge = core::kClientEdge;
  }
  const int margin = control_.dialog().EditMargin();
  const QRect area = whole.adjusted(edge + margin, edge, -edge - margin, -edge);
  painter.setClipRect(area);
  const QFontMetrics metrics(font());
  const int textTop = area.top() + (area.height() - metrics.height()) / 2;
  const int baseline = textTop + metrics.ascent();
  // Scrolled text starts left of the area and the clip hides the start: with the area at 5 and a
  // scroll of 12, drawing begins at -7.
  const int origin = area.left() - edit.ScrollX();
  const std::string& bytes = edit.Text();
  const QString shown = FromWindows1252(bytes);
  // Width of the first `count` bytes, measured from the start of the text, as the model's
  // positions are byte counts.
  const auto widthOf = [&](std::size_t count) {
    return metrics.horizontalAdvance(FromWindows1252(std::string_view(bytes).substr(0, count)));
  };
  painter.setPen(colours.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  painter.drawText(origin, baseline, shown);
  // Without the focus, or in a window that is not active, the selection is not shown (no
  // ES_NOHIDESEL), but kept.
  const bool focused = control_.HasFocus() && InActiveWindow();
  if (focused && edit.HasSelection()) {
    const int from = origin + widthOf(edit.SelectionStart());
    const int to = origin + widthOf(edit.SelectionEnd());
    const QRect band(from, textTop, to - from, metrics.height());
    painter.fillRect(band, colours.color(QPalette::Active, QPalette::Highlight));
    painter.save();
    // The whole text is drawn again from the same origin, clipped to the band, so the highlighted
    // letters fall exactly on those beneath. A new clip replaces the old one, hence the
    // intersection with the area; restoring brings the old clip back for the caret.
    painter.setClipRect(band.intersected(area));
    painter.setPen(colours.color(QPalette::Active, QPalette::HighlightedText));
    painter.drawText(origin, baseline, shown);
    painter.restore();
  }
  if (focused && caretShown_) {
    // Unlike the text's origin, this subtracts no scroll: CaretX is taken as relative to the
    // visible area.
    const int x = area.left() + edit.CaretX();
    painter.fillRect(QRect(x, textTop, 1, metrics.height()),
                     colours.color(QPalette::Active, QPalette::Text));
  }
}

// ---- List boxes ----

ListBoxWidget::ListBoxWidget(core::Control& control, QWidget* parent)
    : QFrame(parent), control_(control), bar_(new QScrollBar(Qt::Vertical, this)) {
  InstallAccessibleInterfaces();  // also where no start-up has installed them (the GUI tests)
  setFrameStyle(control.HasBorder() ? QFrame::WinPanel | QFrame::Sunken : QFrame::NoFrame);
  // Setting a style does not hand over its ownership; the application keeps this shared one.
  bar_->setStyle(ClassicScrollBarStyle());
  bar_->hide();
}

void ListBoxWidget::Update() {
  const core::ListBoxModel& list = *control_.List();
  setEnabled(control_.Enabled());
  if (list.ScrollBarShown()) {
    const core::Rect bar = list.ScrollBarRect();
    const QPoint origin = contentsRect().topLeft();
    bar_->setGeometry(origin.x() + bar.left, origin.y() + bar.top, bar.Width(), bar.Height());
    bar_->setRange(0, list.Count() - list.VisibleLines());
    bar_->setPageStep(list.VisibleLines());
    bar_->setValue(list.TopIndex());
    bar_->setEnabled(control_.Enabled());
    bar_->show();
  } else {
    bar_->hide();
  }
  update();
  // After the toolkit's own focus event for the list, which a focus change brings after this
  // update, so that the line is what a reader hears last.
  if (!telling_) {
    telling_ = true;
    QTimer::singleShot(0, this, [this] { TellOfCaretLine(); });
  }
}

// As on the platform, each line the user lands on is heard: the caret line of the focused list,
// when it moves, when its selection changes and when the list takes the focus.
void ListBoxWidget::TellOfCaretLine() {
  telling_ = false;
  const core::ListBoxModel& list = *control_.List();
  const int caret = control_.HasFocus() && list.Count() > 0 ? list.CaretIndex() : -1;
  if (caret >= 0 && (caret != toldCaret_ || list.Selected() != toldSelected_)) {
    TellOfLineReached(this, caret);
  }
  toldCaret_ = caret;
  toldSelected_ = list.Selected();
}

// Shifts the model's rectangle, which starts at the inside of the frame, into the widget's
// coordinates. The index is passed on unchecked.
QRect ListBoxWidget::LineRect(int index) const {
  const core::Rect r = control_.List()->ItemRect(index);
  const QPoint origin = contentsRect().topLeft();
  return QRect(origin.x() + r.left, origin.y() + r.top, r.Width(), r.Height());
}

void ListBoxWidget::LinesInserted(int, int) {
  ForgetListBoxLines(this);
  toldCaret_ = -1;  // the line at the caret is another now
}

void ListBoxWidget::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  const core::ListBoxModel& list = *control_.List();
  QPainter painter(this);
  const QRect inside = contentsRect();
  painter.setClipRect(inside);
  const QPalette& colours = palette();
  const bool enabled = control_.Enabled();
  painter.fillRect(inside, colours.color(QPalette::Base));
  const QFontMetrics metrics(font());
  const int last = std::min(list.Count(), list.TopIndex() + list.VisibleLines() + 1);
  for (int index = list.TopIndex(); index < last; ++index) {
    const QRect line = LineRect(index);
    const bool selected = index == list.Selected();
    if (selected) painter.fillRect(line, colours.color(QPalette::Active, QPalette::Highlight));
    painter.setPen(colours.color(enabled ? QPalette::Active : QPalette::Disabled,
                                 selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(line.adjusted(1, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     FromWindows1252(list.Line(index)));
  }
  // The focus rectangle marks the caret line, in an empty list the place of the first.
  if (control_.HasFocus()) DrawFocusRect(painter, LineRect(list.CaretIndex()), colours);
}

// ---- Making and updating ----

QWidget* MakeControlWidget(core::Control& control, QWidget* parent) {
  // A new control kind needs a case here, since the code after the switch uses the widget whatever
  // the kind.
  QWidget* widget = nullptr;
  switch (control.Kind()) {
    case core::ControlKind::kPushButton:
      widget = new ButtonWidget(control, parent);
      break;
    case core::ControlKind::kEdit:
      widget = new EntryWidget(control, parent);
      break;
    case core::ControlKind::kListBox:
      widget = new ListBoxWidget(control, parent);
      break;
    case core::ControlKind::kEtchedFrame: {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
      widget = frame;
      break;
    }
    case core::ControlKind::kIcon: {
      auto* label = new QLabel(parent);
      // When the module has no icon of that name, the label stays empty.
      if (const IconResource* icon = FindIcon(control.dialog().Module(), control.Template().text)) {
        QPixmap pixmap;
        pixmap.loadFromData(icon->ico.data(), static_cast<uint>(icon->ico.size()), "ICO");
        label->setPixmap(pixmap);
        label->setFixedSize(pixmap.size());
      }
      widget = label;
      break;
    }
    case core::ControlKind::kText: {
      auto* label = new QLabel(FromWindows1252(control.DisplayText()), parent);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(true);
      // Otherwise Qt would guess the format, and text that looks like markup would be shown as
      // rich text.
      label->setTextFormat(Qt::PlainText);
      // Opaque, so a caption laid across a frame's edge hides the edge behind it.
      label->setAutoFillBackground(true);
      widget = label;
      break;
    }
  }
  const core::Rect r = control.Rectangle();
  if (control.Kind() == core::ControlKind::kIcon) {
    widget->move(r.left, r.top);  // an icon takes its own size
  } else {
    widget->setGeometry(r.left, r.top, r.Width(), r.Height());
  }
  // Set explicitly, so that a hidden control stays hidden when its parent is shown.
  widget->setVisible(control.Visible());
  if (control.Template().accessibleName != nullptr) {
    widget->setAccessibleName(FromWindows1252(control.Template().accessibleName));
  }
  PassMouseThrough(widget);
  // The core moves the focus; the policy only tells screen readers which controls take it.
  if (control.IsTabStop()) widget->setFocusPolicy(Qt::TabFocus);
  // A plain link from the control to its widget; the parent widget still owns it and deletes it.
  control.backendData = widget;
  UpdateControlWidget(control, widget);
  return widget;
}

void UpdateControlWidget(core::Control& control, QWidget* widget) {
  if (auto* button = dynamic_cast<ButtonWidget*>(widget)) {
    button->Update();
  } else if (auto* entry = dynamic_cast<EntryWidget*>(widget)) {
    entry->Update();
  } else if (auto* list = dynamic_cast<ListBoxWidget*>(widget)) {
    list->Update();
  } else {
    // Frames, icons and texts follow only the enabled state here; their content is set once, in
    // MakeControlWidget.
    widget->setEnabled(control.Enabled());
  }
}

}  // namespace platform::qt
