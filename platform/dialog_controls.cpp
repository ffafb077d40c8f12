// Building a dialog from its template: the window, its menu bar, and each control of the
// predefined classes, placed in dialog units through the dialog's font.
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>
#include <cstring>

#include "dialog_window.h"
#include "win1252.h"

namespace platform {
namespace {

constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

// The dialog's font where the system has it; otherwise a close sans-serif of the same size.
QFont DialogFont(const DialogTemplate& dialog) {
  QFont font(QString::fromLatin1(dialog.fontName), dialog.pointSize);
  if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) != 0) {
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
  }
  return font;
}

// Dialog units through the font: a horizontal unit is a quarter of its average character
// width, a vertical one an eighth of its height, rounded as the platform rounds them.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
  }
  int X(int units) const { return Scale(units, baseX_, 4); }
  int Y(int units) const { return Scale(units, baseY_, 8); }
  QRect Rect(const DialogRect& r) const { return QRect(X(r.x), Y(r.y), X(r.cx), Y(r.cy)); }

 private:
  static int Scale(int value, int base, int divisor) {
    return (value * base + divisor / 2) / divisor;
  }
  int baseX_;
  int baseY_;
};

// ES_UPPERCASE: letters become capitals as they come in, typed or pasted. Character by
// character, so that no text changes its length ("ß" stays as it is).
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    for (QChar& c : input) c = c.toUpper();
    return Acceptable;
  }
};

const IconResource* FindIcon(const ResourceModule& module, const char* name) {
  for (const IconResource& icon : module.icons) {
    if (std::strcmp(icon.name, name) == 0) return &icon;
  }
  return nullptr;
}

// A menu text: "&" marks the mnemonic as in Qt; "\b" right-aligns the rest, which Qt does
// for the part after a tab (shown only: no shortcut comes of it).
QString MenuText(const char* text) {
  QString result = FromWindows1252(text);
  result.replace(QChar(u'\b'), QChar(u'\t'));
  return result;
}

}  // namespace

DialogWindow::DialogWindow(const ResourceModule& module, const DialogTemplate& dialogTemplate,
                           DLGPROC procedure, DialogWindow* owner)
    : QDialog(owner), template_(dialogTemplate), procedure_(procedure) {
  handle_.widget = this;
  handle_.dialog = this;
  RegisterWindow(&handle_);

  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (template_.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (template_.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(FromWindows1252(template_.title));
  // An owner takes no input while its dialog runs.
  if (owner != nullptr) setWindowModality(Qt::WindowModal);

  const QFont font = DialogFont(template_);
  setFont(font);
  const DialogUnits units(font);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  for (const MenuTemplate& menu : module.menus) {
    if (template_.menuId != 0 && menu.id == template_.menuId) BuildMenu(menu);
  }
  if (menuBar_ != nullptr) layout->setMenuBar(menuBar_);
  auto* client = new QWidget(this);
  client->setFixedSize(units.X(template_.rect.cx), units.Y(template_.rect.cy));
  layout->addWidget(client);

  for (const ControlTemplate& control : template_.controls) {
    auto window = std::make_unique<HWND__>();
    window->dialog = this;
    window->control = &control;
    window->widget = CreateControl(module, control, window.get(), client);
    const QRect rect = units.Rect(control.rect);
    if (control.windowClass == ControlClass::kStatic && (control.style & SS_TYPEMASK) == SS_ICON) {
      window->widget->move(rect.topLeft());  // an icon takes its own size
    } else {
      window->widget->setGeometry(rect);
    }
    window->widget->setVisible((control.style & WS_VISIBLE) != 0);
    window->widget->installEventFilter(this);
    if (control.accessibleName != nullptr) {
      window->widget->setAccessibleName(FromWindows1252(control.accessibleName));
    }
    RegisterWindow(window.get());
    controls_.push_back(std::move(window));
  }
}

QWidget* DialogWindow::CreateControl(const ResourceModule& module, const ControlTemplate& control,
                                     HWND handle, QWidget* client) {
  const QString text = FromWindows1252(control.text);
  const int id = control.id;
  const Qt::FocusPolicy focus = (control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
  switch (control.windowClass) {
    case ControlClass::kButton: {
      auto* button = new QPushButton(text, client);
      button->setAutoDefault(false);  // Enter is the dialog's to handle, not the focused button's
      button->setDefault((control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      button->setFocusPolicy(focus);
      connect(button, &QPushButton::clicked, this, [=, this] { Command(id, BN_CLICKED, handle); });
      return button;
    }
    case ControlClass::kEdit: {
      auto* edit = new QLineEdit(text, client);
      edit->setFrame((control.style & WS_BORDER) != 0);
      edit->setFocusPolicy(focus);
      if (control.style & ES_UPPERCASE) edit->setValidator(new UpperCaseValidator(edit));
      connect(edit, &QLineEdit::textChanged, this, [=, this] {
        Command(id, EN_UPDATE, handle);
        Command(id, EN_CHANGE, handle);
      });
      return edit;
    }
    case ControlClass::kListBox: {
      auto* list = new QListWidget(client);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setUniformItemSizes(true);
      list->setFocusPolicy(focus);
      list->setFrameShape((control.style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
      list->setLineWidth(1);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      list->setVerticalScrollBarPolicy(
          (control.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      if (control.style & LBS_NOTIFY) {
        connect(list, &QListWidget::itemSelectionChanged, this,
                [=, this] { Command(id, LBN_SELCHANGE, handle); });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [=, this] { Command(id, LBN_DBLCLK, handle); });
      }
      return list;
    }
    case ControlClass::kStatic:
      break;
  }
  switch (control.style & SS_TYPEMASK) {
    case SS_ETCHEDFRAME: {
      auto* frame = new QFrame(client);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
      frame->setFocusPolicy(Qt::NoFocus);
      return frame;
    }
    case SS_ICON: {
      auto* label = new QLabel(client);
      if (const IconResource* icon = FindIcon(module, control.text)) {
        QPixmap pixmap;
        pixmap.loadFromData(icon->ico.data(), static_cast<uint>(icon->ico.size()), "ICO");
        label->setPixmap(pixmap);
        label->setFixedSize(pixmap.size());
      }
      return label;
    }
    default: {
      auto* label = new QLabel(text, client);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(true);
      label->setTextFormat(Qt::PlainText);
      // Opaque, so a caption laid across a frame's edge hides the edge behind it.
      label->setAutoFillBackground(true);
      return label;
    }
  }
}

void DialogWindow::BuildMenu(const MenuTemplate& menu) {
  menuBar_ = new QMenuBar(this);
  for (const MenuItemTemplate& item : menu.items) {
    if (!(item.flags & MF_POPUP)) {
      const int id = item.id;
      connect(menuBar_->addAction(MenuText(item.text)), &QAction::triggered, this,
              [=, this] { Command(id, 0, nullptr); });
      continue;
    }
    QMenu* popup = menuBar_->addMenu(MenuText(item.text));
    for (const MenuItemTemplate& entry : item.items) {
      if (IsSeparator(entry)) {
        popup->addSeparator();
        continue;
      }
      QAction* action = popup->addAction(MenuText(entry.text));
      action->setData(entry.id);
      const int id = entry.id;
      connect(action, &QAction::triggered, this, [=, this] { Command(id, 0, nullptr); });
    }
  }
}

}  // namespace platform
