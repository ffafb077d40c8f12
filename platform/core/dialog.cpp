#include "dialog.h"

#include <algorithm>
#include <cctype>

#include "dialog_units.h"
#include "system_menu.h"
#include "windows1252.h"

namespace platform::core {
namespace {

ControlKind KindOf(const ControlTemplate& control) {
  switch (control.windowClass) {
    case ControlClass::kButton:
      return ControlKind::kPushButton;
    case ControlClass::kEdit:
      return ControlKind::kEdit;
    case ControlClass::kListBox:
      return ControlKind::kListBox;
    case ControlClass::kStatic:
      break;
  }
  switch (control.style & SS_TYPEMASK) {
    case SS_ETCHEDFRAME:
      return ControlKind::kEtchedFrame;
    case SS_ICON:
      return ControlKind::kIcon;
    default:
      return ControlKind::kText;
  }
}

// How far a control's client area lies inside its rectangle: the sunken edge of WS_BORDER.
int EdgeOf(const ControlTemplate& control) {
  return (control.style & WS_BORDER) != 0 ? kClientEdge : 0;
}

bool IsDefaultPushStyle(const ControlTemplate& control) {
  return control.windowClass == ControlClass::kButton &&
         (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

const MenuTemplate* FindMenu(const ResourceModule& module, int id) {
  if (id == 0) return nullptr;
  for (const MenuTemplate& menu : module.menus) {
    if (menu.id == id) return &menu;
  }
  return nullptr;
}

// Where `control` stands in template order; -1 where it is none of them.
int PlaceOf(const std::vector<std::unique_ptr<Control>>& controls, const Control* control) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].get() == control) return static_cast<int>(i);
  }
  return -1;
}

// A control's handle, for a notification that may come from no control.
HWND HandleOf(Control* control) { return control == nullptr ? nullptr : control->handle(); }

// The platform's edit context menu, in its order.
constexpr EditCommand kEditMenu[] = {EditCommand::kUndo,   EditCommand::kCut,
                                     EditCommand::kCopy,   EditCommand::kPaste,
                                     EditCommand::kDelete, EditCommand::kSelectAll};
constexpr const char* kEditMenuTexts[] = {"&Undo",  "Cu&t",    "&Copy",
                                          "&Paste", "&Delete", "Select &All"};

}  // namespace

// ---- Control ----

namespace {

// A text as a control of `kind` shows it: only push buttons and labels underline a mnemonic.
MnemonicText LabelOf(ControlKind kind, std::string_view text) {
  MnemonicText label = ParseMnemonic(text);
  if (kind != ControlKind::kPushButton && kind != ControlKind::kText) label.underlined = -1;
  return label;
}

}  // namespace

Control::Control(Dialog& dialog, const ControlTemplate& control, Rect rectangle)
    : dialog_(dialog),
      template_(control),
      kind_(KindOf(control)),
      rectangle_(rectangle),
      text_(control.text == nullptr ? "" : control.text),
      label_(LabelOf(kind_, text_)),
      enabled_((control.style & WS_DISABLED) == 0),
      defaultLook_(IsDefaultPushStyle(control)) {
  handle_.dialog = &dialog;
  handle_.control = this;
  Backend& backend = dialog.backend();
  const Rect inside = ClientRect();
  if (kind_ == ControlKind::kEdit) {
    edit_ = std::make_unique<EditModel>(text_, control.style, backend,
                                        inside.Width() - 2 * dialog.EditMargin());
  } else if (kind_ == ControlKind::kListBox) {
    list_ =
        std::make_unique<ListBoxModel>(dialog.Font().height, Size{inside.Width(), inside.Height()},
                                       (control.style & WS_VSCROLL) ? backend.ScrollBarWidth() : 0);
  }
  RegisterWindow(&handle_);
}

Control::~Control() { UnregisterWindow(&handle_); }

Rect Control::ClientRect() const {
  const int edge = EdgeOf(template_);
  return {rectangle_.left + edge, rectangle_.top + edge, rectangle_.right - edge,
          rectangle_.bottom - edge};
}

bool Control::HasFocus() const { return dialog_.Focus() == this && dialog_.IsActive(); }

const std::string& Control::Text() const { return edit_ ? edit_->Text() : text_; }

MnemonicText Control::Shown() const {
  if (kind_ == ControlKind::kEdit) return {Text()};
  return label_;
}

bool Control::TakesMouse() const {
  switch (kind_) {
    case ControlKind::kText:
    case ControlKind::kEtchedFrame:
    case ControlKind::kIcon:
      return (template_.style & SS_NOTIFY) != 0;
    default:
      return true;
  }
}

// ---- Dialog: building, the modal loop ----

Dialog::Dialog(Backend& backend, const ResourceModule& module, const DialogTemplate& dialogTemplate,
               DLGPROC procedure, Dialog* owner)
    : backend_(backend),
      module_(module),
      template_(dialogTemplate),
      menu_(FindMenu(module, dialogTemplate.menuId)),
      procedure_(procedure),
      owner_(owner),
      font_(backend.DialogFont(dialogTemplate.fontName, dialogTemplate.pointSize)),
      editMargin_(backend.EditMargin(font_)) {
  handle_.dialog = this;
  const DialogUnits units(font_);
  clientSize_ = {units.X(template_.rect.cx), units.Y(template_.rect.cy)};
  for (const ControlTemplate& control : template_.controls) {
    Rect rect = units.ToPixels(control.rect);
    if (KindOf(control) == ControlKind::kListBox) {
      rect.bottom = rect.top + IntegralListHeight(rect.Height(), EdgeOf(control), font_.height);
    }
    controls_.push_back(std::make_unique<Control>(*this, control, rect));
    if (defaultId_ == 0 && IsDefaultPushStyle(control)) defaultId_ = control.id;
  }
  RegisterWindow(&handle_);
}

Dialog::~Dialog() {
  if (windowMade_) backend_.DestroyDialogWindow(*this);
  UnregisterWindow(&handle_);
}

Control* Dialog::ControlById(int id) {
  for (auto& control : controls_) {
    if (control->Id() == id) return control.get();
  }
  return nullptr;
}

bool Dialog::IsActive() const { return ActiveDialog() == this; }

Dialog* ActiveDialog() {
  const std::vector<Dialog*>& open = OpenDialogs();
  return open.empty() ? nullptr : open.back();
}

INT_PTR Dialog::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure_(&handle_, message, wParam, lParam);
}

void Dialog::Command(int id, WORD notification, HWND from) {
  Send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), notification), reinterpret_cast<LPARAM>(from));
}

INT_PTR Dialog::RunModal(LPARAM initParam) {
  backend_.CreateDialogWindow(*this);
  windowMade_ = true;
  PushOpenDialog(this);
  const bool ownerWasEnabled = owner_ != nullptr && owner_->Enabled();
  if (ownerWasEnabled) owner_->SetEnabled(false);
  Control* first = FirstTabStop();
  const INT_PTR setFocus =
      Send(WM_INITDIALOG, reinterpret_cast<WPARAM>(HandleOf(first)), initParam);
  if (!ended_) {
    // The procedure returns FALSE where it has placed the focus itself. Where no control is a
    // tab stop, the first control that can take the focus gets it.
    if (setFocus != FALSE) {
      first = FirstTabStop();
      if (first == nullptr) first = NextInGroup(nullptr, true);
      if (first != nullptr) MoveFocus(first, FocusCause::kDialogKey);
    }
    if (template_.style & WS_VISIBLE) backend_.ShowDialogWindow(*this);
    FixDefaultButton(focus_, FocusCause::kDialogKey);
  }
  if (!ended_) backend_.RunModalLoop(*this);
  if (ownerWasEnabled) owner_->SetEnabled(true);
  PopOpenDialog(this);
  backend_.HideDialogWindow(*this);
  if (Dialog* active = ActiveDialog()) {
    // The focus goes back where it was in the dialog below, which keeps its selection.
    backend_.FocusChanged(*active, nullptr, active->focus_);
    if (active->focus_ != nullptr) backend_.ControlChanged(*active->focus_);
  }
  return endCode_;
}

void Dialog::End(INT_PTR code) {
  endCode_ = code;
  if (ended_) return;
  ended_ = true;
  backend_.EndModalLoop(*this);
}

void Dialog::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) ReleaseMouse();
  backend_.DialogEnabledChanged(*this);
}

// ---- Focus and the default push button ----

void Dialog::Changed(Control& control) {
  if (windowMade_) backend_.ControlChanged(control);
}

Control* Dialog::SetFocus(Control* control) {
  Control* previous = focus_;
  if (control != nullptr && (!control->Enabled() || !control->Visible())) return previous;
  MoveFocus(control, FocusCause::kProgram);
  return previous;
}

void Dialog::MoveFocus(Control* to, FocusCause cause) {
  Control* from = focus_;
  // The dialog manager selects an entry's whole text when it moves the focus there itself
  // (Tab, the arrow keys, a mnemonic, the start); a click or the program's SetFocus leaves
  // the selection as it was.
  if (to != nullptr && to->Edit() != nullptr && cause == FocusCause::kDialogKey) {
    to->Edit()->SelectAll();
  }
  if (capture_ != nullptr && capture_ != to) ReleaseMouse();
  focus_ = to;
  if (from != nullptr && from != to) {
    from->pushed_ = false;
    Changed(*from);
  }
  FixDefaultButton(to, cause);
  if (to != nullptr) Changed(*to);
  if (IsActive() && windowMade_) backend_.FocusChanged(*this, from, to);
}

void Dialog::FixDefaultButton(Control* focused, FocusCause cause) {
  // A push button that the dialog keys (Tab, the arrows, a mnemonic) focus becomes the default
  // one while it has the focus. A click or the program's SetFocus focuses a button without
  // making it the default: the default stays where it was, so Enter still presses it. Any
  // other control taking the focus gives the border back to the dialog's default push button,
  // enabled or not.
  const bool onButton = focused != nullptr && focused->Kind() == ControlKind::kPushButton;
  if (onButton && cause != FocusCause::kDialogKey) return;
  Control* wanted = onButton ? focused : ControlById(defaultId_);
  for (auto& control : controls_) {
    if (control->Kind() != ControlKind::kPushButton) continue;
    const bool look = control.get() == wanted;
    if (control->defaultLook_ != look) {
      control->defaultLook_ = look;
      Changed(*control);
    }
  }
}

bool Dialog::EnableControl(Control& control, bool enable) {
  const bool wasDisabled = !control.enabled_;
  if (control.enabled_ == enable) return wasDisabled;
  control.enabled_ = enable;
  if (!enable) {
    control.pushed_ = false;
    if (capture_ == &control) ReleaseMouse();
    // A disabled control cannot keep the focus: the dialog holds it.
    if (focus_ == &control) MoveFocus(nullptr, FocusCause::kProgram);
  }
  Changed(control);
  return wasDisabled;
}

Control* Dialog::FirstTabStop() { return NextTabStop(nullptr, true); }

Control* Dialog::NextTabStop(Control* from, bool forward) {
  const int count = static_cast<int>(controls_.size());
  // Where the focus is on no tab stop, the search starts from its place in template order;
  // where it is on no control, before the first or after the last.
  int place = PlaceOf(controls_, from);
  if (place < 0) place = forward ? -1 : count;
  for (int step = 1; step <= count; ++step) {
    const int i = ((forward ? place + step : place - step) % count + count) % count;
    Control& control = *controls_[static_cast<std::size_t>(i)];
    if (control.IsTabStop() && control.Visible() && control.Enabled()) return &control;
  }
  return nullptr;
}

Control* Dialog::NextInGroup(Control* from, bool forward) {
  const int count = static_cast<int>(controls_.size());
  if (count == 0) return nullptr;
  const int place = PlaceOf(controls_, from);
  const auto at = [this](int i) { return controls_[static_cast<std::size_t>(i)].get(); };
  const auto usable = [](const Control* c) { return c->Visible() && c->Enabled(); };
  if (place < 0) {
    for (int i = 0; i < count; ++i) {
      if (usable(at(i))) return at(i);
    }
    return nullptr;
  }
  // The group: from the control with WS_GROUP at or before `from` to the next one.
  int start = place;
  while (start > 0 && !(at(start)->Template().style & WS_GROUP)) --start;
  int end = place + 1;
  while (end < count && !(at(end)->Template().style & WS_GROUP)) ++end;
  const int size = end - start;
  for (int step = 1; step < size; ++step) {
    const int offset = forward ? step : size - step;
    Control* candidate = at(start + (place - start + offset) % size);
    if (usable(candidate)) return candidate;
  }
  return from;
}

// ---- Hit testing and the mouse ----

Control* Dialog::ControlAt(Point p) const {
  for (const auto& control : controls_) {
    if (control->Visible() && control->TakesMouse() && control->Rectangle().Contains(p)) {
      return control.get();
    }
  }
  return nullptr;
}

void Dialog::MouseDown(Point p, MouseButton button, Modifiers modifiers, bool doubleClick) {
  if (!enabled_) {
    Activated();  // a click on the owner of a modal box leaves the keyboard with the modal box
    return;
  }
  if (menuMode_ || ended_) return;
  altAlone_ = f10Alone_ = false;
  // A button held down by Space keeps the mouse: a press anywhere is that button's. Pressed and
  // released off it, it is let go without a command, and the release of Space does nothing.
  Control* target = spacePress_ != nullptr ? spacePress_ : ControlAt(p);
  if (target == nullptr || !target->Enabled()) return;
  if (spacePress_ != nullptr && button != MouseButton::kLeft) return;
  const Rect inside = target->ClientRect();
  const Point local = {p.x - inside.left, p.y - inside.top};
  if (button == MouseButton::kRight) {
    // The entry takes the focus at the press; its menu comes at the release, as the platform's
    // context menu does.
    if (target->Edit() != nullptr) {
      if (focus_ != target) MoveFocus(target, FocusCause::kMouse);
      rightPress_ = target;
    }
    return;
  }
  if (button != MouseButton::kLeft) return;
  switch (target->Kind()) {
    case ControlKind::kEdit:
      if (focus_ != target) MoveFocus(target, FocusCause::kMouse);
      if (doubleClick) {
        target->Edit()->DoubleClick(local.x - editMargin_);
      } else {
        target->Edit()->Press(local.x - editMargin_, (modifiers & kShiftHeld) != 0);
      }
      capture_ = target;
      Changed(*target);
      break;
    case ControlKind::kPushButton:
      if (focus_ != target) MoveFocus(target, FocusCause::kMouse);
      spacePress_ = nullptr;
      target->pushed_ = true;
      capture_ = target;
      Changed(*target);
      break;
    case ControlKind::kListBox: {
      // The scroll bar scrolls and leaves the focus where it was.
      if (focus_ != target && !target->List()->OnScrollBar(local)) {
        MoveFocus(target, FocusCause::kMouse);
      }
      const bool onLine = target->List()->LineAt(local) != ListBoxModel::kNone;
      ListChanged(*target, target->List()->Press(local));
      capture_ = target;
      FollowRepeat(ListBoxModel::kFirstRepeatDelay);
      if (doubleClick && onLine && (target->Template().style & LBS_NOTIFY)) {
        Command(target->Id(), LBN_DBLCLK, target->handle());
      }
      break;
    }
    default:
      // A static control with SS_NOTIFY.
      Command(target->Id(), 0 /* STN_CLICKED */, target->handle());
      break;
  }
}

void Dialog::MouseMove(Point p) {
  if (capture_ == nullptr || !enabled_) return;
  Control& target = *capture_;
  const Rect inside = target.ClientRect();
  const Point local = {p.x - inside.left, p.y - inside.top};
  switch (target.Kind()) {
    case ControlKind::kEdit:
      target.Edit()->Drag(local.x - editMargin_);
      Changed(target);
      break;
    case ControlKind::kPushButton: {
      if (spacePress_ != nullptr) break;  // held by Space: only the mouse's own press follows it
      const bool over = target.Rectangle().Contains(p);
      if (target.pushed_ != over) {
        target.pushed_ = over;
        Changed(target);
      }
      break;
    }
    case ControlKind::kListBox:
      ListChanged(target, target.List()->Drag(local));
      if (!timerRunning_) FollowRepeat(ListBoxModel::kRepeatInterval);
      break;
    default:
      break;
  }
}

void Dialog::MouseUp(Point p, MouseButton button) {
  if (button == MouseButton::kRight) {
    Control* pressed = rightPress_;
    rightPress_ = nullptr;
    if (enabled_ && !menuMode_ && !ended_ && pressed != nullptr && ControlAt(p) == pressed) {
      ShowEditMenu(*pressed, p);
    }
    return;
  }
  if (button != MouseButton::kLeft || capture_ == nullptr || spacePress_ != nullptr) return;
  Control& target = *capture_;
  ReleaseMouse();
  if (target.Kind() == ControlKind::kPushButton && target.pushed_) {
    target.pushed_ = false;
    Changed(target);
    if (target.Rectangle().Contains(p)) Command(target.Id(), BN_CLICKED, target.handle());
  }
}

void Dialog::ReleaseMouse() {
  Control* holder = capture_;
  capture_ = nullptr;
  spacePress_ = nullptr;  // Space holds the mouse for the button it pressed: both let go
  if (holder != nullptr && holder->List() != nullptr) holder->List()->Release();
  FollowRepeat(0);
}

void Dialog::Wheel(Point p, int notches) {
  if (!enabled_ || menuMode_) return;
  // The wheel turns the list under the pointer, whatever has the focus; elsewhere it turns
  // nothing, not even the focused list.
  Control* target = ControlAt(p);
  if (target == nullptr || target->List() == nullptr) return;
  target->List()->Wheel(notches);
  Changed(*target);
}

void Dialog::FollowRepeat(int milliseconds) {
  const bool wanted = milliseconds > 0 && capture_ != nullptr && capture_->List() != nullptr &&
                      capture_->List()->Repeats();
  if (wanted) {
    backend_.StartTimer(*this, milliseconds);
  } else if (timerRunning_) {
    backend_.StopTimer(*this);
  }
  timerRunning_ = wanted;
}

void Dialog::Timer() {
  // The capture may have gone (the focus moved, the list was disabled) since the last tick.
  if (capture_ == nullptr || capture_->List() == nullptr || !enabled_) {
    FollowRepeat(0);
    return;
  }
  ListChanged(*capture_, capture_->List()->Repeat());
  FollowRepeat(ListBoxModel::kRepeatInterval);
}

// ---- The keyboard ----

void Dialog::PressDefaultOrFocusedButton() {
  // The focused push button takes Enter only while it is the default one: one focused by a
  // click is not, and Enter presses the dialog's default push button instead.
  if (focus_ != nullptr && focus_->Kind() == ControlKind::kPushButton && focus_->defaultLook_) {
    Command(focus_->Id(), BN_CLICKED, focus_->handle());
    return;
  }
  if (defaultId_ != 0) {
    Control* button = ControlById(defaultId_);
    if (button == nullptr || button->Enabled()) {
      Command(defaultId_, BN_CLICKED, HandleOf(button));
    }
    return;
  }
  Command(IDOK, BN_CLICKED, HandleOf(ControlById(IDOK)));
}

bool Dialog::Mnemonic(char c, bool withAlt) {
  const char wanted = UpperCaseWindows1252(c);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    Control& control = *controls_[i];
    if (!control.Visible() || !control.Enabled() || control.Mnemonic() != wanted) continue;
    if (control.Kind() == ControlKind::kPushButton) {
      MoveFocus(&control, FocusCause::kDialogKey);
      Command(control.Id(), BN_CLICKED, control.handle());
    } else if (Control* next = NextTabStop(&control, true)) {
      // A label's mnemonic is the next control's.
      MoveFocus(next, FocusCause::kDialogKey);
    }
    return true;
  }
  if (!withAlt) return false;
  if (menu_ != nullptr) {
    int index = 0;
    for (const MenuItemTemplate& item : menu_->items) {
      if (ParseMnemonic(item.text).Letter() == wanted) {
        menuMode_ = true;
        backend_.EnterMenuMode(*this, index);
        return true;
      }
      ++index;
    }
  }
  backend_.Beep();  // Alt with a letter that nothing answers types nothing
  return true;
}

Dialog* Dialog::ModalBoxOver() {
  if (enabled_) return nullptr;
  Dialog* innermost = ActiveDialog();
  return innermost != nullptr && innermost != this ? innermost : nullptr;
}

void Dialog::Activated() {
  if (Dialog* modal = ModalBoxOver()) backend_.ActivateDialogWindow(*modal);
}

bool Dialog::KeyDown(int key, Modifiers modifiers, std::string_view text) {
  if (!enabled_) {
    // Whatever window the window manager has made active, the keyboard is the modal box's.
    Dialog* modal = ModalBoxOver();
    if (modal == nullptr) return false;
    Activated();
    return modal->KeyDown(key, modifiers, text);
  }
  if (menuMode_ || ended_) return false;
  const bool shift = (modifiers & kShiftHeld) != 0;
  const bool control = (modifiers & kControlHeld) != 0;
  const bool alt = (modifiers & kAltHeld) != 0;
  if (key == vk::kMenu) {
    altAlone_ = !control && !shift;
    return true;
  }
  altAlone_ = false;
  if (key == vk::kShift || key == vk::kControl) return true;
  f10Alone_ = key == vk::kF10 && !alt && !control && !shift;
  if (f10Alone_) return true;

  switch (WindowKeyOf(key, modifiers)) {
    case WindowKey::kClose:
      CloseCommand();
      return true;
    case WindowKey::kOpenSystemMenu:
      // The key types nothing; a window without a system menu shows none.
      if (Template().style & WS_SYSMENU) backend_.ShowSystemMenu(*this);
      return true;
    case WindowKey::kNone:
      break;
  }
  // A character typed with Alt (and not Ctrl, which with Alt is AltGr) is a mnemonic: it goes
  // to the controls and the menu bar, never into the focused control.
  if (alt && !control) {
    if (key >= '0' && key <= 'Z') return Mnemonic(static_cast<char>(key), true);
    if (!text.empty()) {
      const std::string bytes = Utf8ToWindows1252(text);
      return Mnemonic(bytes[0], true);
    }
    return false;
  }

  Control* focused = focus_;
  EditModel* edit = focused != nullptr ? focused->Edit() : nullptr;
  ListBoxModel* list = focused != nullptr ? focused->List() : nullptr;
  switch (key) {
    case vk::kTab:
      // Ctrl+Tab is Tab to the dialog keys.
      if (Control* next = NextTabStop(focused, !shift)) MoveFocus(next, FocusCause::kDialogKey);
      return true;
    case vk::kEscape:
      Command(IDCANCEL, BN_CLICKED, HandleOf(ControlById(IDCANCEL)));
      return true;
    case vk::kReturn:
      PressDefaultOrFocusedButton();
      return true;
    case vk::kLeft:
    case vk::kRight:
    case vk::kUp:
    case vk::kDown:
      // Entries and lists take the arrow keys; elsewhere they move the focus in the group.
      if (edit == nullptr && list == nullptr) {
        if (focused == nullptr) return true;
        const bool forward = key == vk::kRight || key == vk::kDown;
        if (Control* next = NextInGroup(focused, forward)) {
          if (next != focused) MoveFocus(next, FocusCause::kDialogKey);
        }
        return true;
      }
      break;
    default:
      break;
  }
  // The context-menu key, and Shift+F10 in an entry, open the entry's menu at its caret.
  if (key == vk::kApps || (shift && key == vk::kF10 && edit != nullptr)) {
    if (edit != nullptr) {
      ShowEditMenu(*focused,
                   {focused->ClientRect().left + edit->CaretX(), focused->ClientRect().Centre().y});
    }
    return true;
  }

  // Ctrl with a key types no character; Ctrl with Alt is AltGr, which does.
  const bool types = !text.empty() && (!control || alt);
  if (edit != nullptr) {
    EditResult result = edit->Key(key, modifiers, backend_);
    if (types) {
      const EditResult typed = edit->Type(Utf8ToWindows1252(text));
      result.changed = result.changed || typed.changed;
      result.refused = result.refused || typed.refused;
    }
    EditChanged(*focused, result);
    return true;
  }
  if (list != nullptr) {
    ListBoxModel::Result result = list->Key(key);
    if (types) {
      const std::string bytes = Utf8ToWindows1252(text);
      if (static_cast<unsigned char>(bytes[0]) >= 0x20) result = list->Type(bytes[0]);
    }
    ListChanged(*focused, result);
    return true;
  }
  if (focused != nullptr && focused->Kind() == ControlKind::kPushButton && key == vk::kSpace &&
      !control) {
    focused->pushed_ = true;
    capture_ = spacePress_ = focused;
    Changed(*focused);
    return true;
  }
  // Elsewhere (a button, a label, the dialog) a plain letter may still be a mnemonic.
  if (types) {
    const std::string bytes = Utf8ToWindows1252(text);
    if (static_cast<unsigned char>(bytes[0]) > 0x20) return Mnemonic(bytes[0], false);
  }
  return false;
}

void Dialog::KeyUp(int key, Modifiers modifiers) {
  if (!enabled_) {
    if (Dialog* modal = ModalBoxOver()) modal->KeyUp(key, modifiers);
    return;
  }
  if (menuMode_ || ended_) return;
  if ((key == vk::kMenu && altAlone_) || (key == vk::kF10 && f10Alone_)) {
    altAlone_ = f10Alone_ = false;
    // Alt or F10 alone: menu mode, the menu bar's first item highlighted.
    if (menu_ != nullptr) {
      menuMode_ = true;
      backend_.EnterMenuMode(*this, -1);
    }
    return;
  }
  (void)modifiers;
  if (key == vk::kSpace && spacePress_ != nullptr && spacePress_ == focus_) {
    Control& button = *spacePress_;
    ReleaseMouse();
    if (!button.pushed_) return;
    button.pushed_ = false;
    Changed(button);
    Command(button.Id(), BN_CLICKED, button.handle());
  }
}

void Dialog::CloseCommand() {
  if (!enabled_ || ended_) return;
  // Only EndDialog ends a dialog. The close command is a message to the procedure; where the
  // procedure leaves it, it becomes IDCANCEL, as Escape does.
  if (Send(WM_CLOSE, 0, 0) != FALSE) return;
  Control* cancel = ControlById(IDCANCEL);
  if (cancel == nullptr || cancel->Enabled()) {
    Command(IDCANCEL, BN_CLICKED, HandleOf(cancel));
  }
}

void Dialog::MenuCommand(int id) {
  menuMode_ = false;
  if (!enabled_ || ended_) return;
  Command(id, 0, nullptr);
}

void Dialog::MenuModeEnded() {
  menuMode_ = false;
  altAlone_ = f10Alone_ = false;
  // The focus never left its control: it comes back with the selection as it was.
  if (IsActive()) {
    backend_.FocusChanged(*this, nullptr, focus_);
    if (focus_ != nullptr) Changed(*focus_);
  }
}

// ---- The entry's context menu ----

void Dialog::ShowEditMenu(Control& edit, Point at) {
  const bool clipboardHasText = !backend_.ClipboardText().empty();
  PopupItem items[8];
  std::size_t count = 0;
  for (std::size_t i = 0; i < std::size(kEditMenu); ++i) {
    if (i == 1 || i == 5) items[count++] = {nullptr, 0, false};
    items[count++] = {kEditMenuTexts[i], static_cast<int>(kEditMenu[i]),
                      edit.Edit()->CommandEnabled(kEditMenu[i], clipboardHasText)};
  }
  contextMenuFor_ = &edit;
  backend_.ShowContextMenu(edit, at, std::span<const PopupItem>(items, count));
}

void Dialog::ContextMenuCommand(int command) {
  Control* edit = contextMenuFor_;
  contextMenuFor_ = nullptr;
  if (edit == nullptr || edit->Edit() == nullptr || !enabled_) return;
  EditChanged(*edit, edit->Edit()->Command(static_cast<EditCommand>(command), backend_));
}

// ---- Notifications ----

void Dialog::EditChanged(Control& edit, EditResult result) {
  Changed(edit);
  if (result.refused) backend_.Beep();
  if (result.changed) {
    Command(edit.Id(), EN_UPDATE, edit.handle());
    Command(edit.Id(), EN_CHANGE, edit.handle());
  }
}

void Dialog::ListChanged(Control& list, ListBoxModel::Result result) {
  Changed(list);
  if (result.selectionChanged && (list.Template().style & LBS_NOTIFY)) {
    Command(list.Id(), LBN_SELCHANGE, list.handle());
  }
}

// ---- Control messages ----

LRESULT Dialog::ControlMessage(Control& control, UINT message, WPARAM wParam, LPARAM lParam) {
  // Each model answers its own messages; the dialog repaints what they changed.
  if (EditModel* edit = control.Edit()) {
    const MessageResult result = edit->Message(message, wParam, lParam);
    if (result.changed) Changed(control);
    return result.answer;
  }
  if (ListBoxModel* list = control.List()) {
    const ListBoxModel::MessageResult result = list->Message(message, wParam, lParam);
    if (result.inserted != ListBoxModel::kNone) backend_.LinesInserted(control, result.inserted, 1);
    if (result.changed) Changed(control);
    return result.answer;
  }
  return 0;
}

}  // namespace platform::core
