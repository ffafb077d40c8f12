"""The web build in headless Chromium: input through the DevTools protocol's own input events
(as the browser takes them from a keyboard, a mouse, a finger and an input method), state read
from the page's DOM by the dialogs' resource identifiers, and from the browser's accessibility
tree where a screen reader's view matters: which control has the focus by its role and name,
the open menus, the list's lines and its selected line."""

import base64
import os
import pathlib
import re
import sys

from controls import CONTROL_NAMES, DIALOG_NAMES, MAIN, empty_state
from xsession import StartFailure, wait_for

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "web"))
from browser import start_browser, stop_browser  # noqa: E402

PAGE = pathlib.Path("build/web/fendral-vin-decoder.html").resolve()

# DevTools modifier bits.
ALT, CTRL, SHIFT = 1, 2, 8
MODIFIERS = {"alt": (ALT, "Alt", "AltLeft", 18), "ctrl": (CTRL, "Control", "ControlLeft", 17),
             "shift": (SHIFT, "Shift", "ShiftLeft", 16)}
# xdotool's key name -> (key, code, virtual key code, text typed).
KEYS = {
    "Return": ("Enter", "Enter", 13, "\r"), "space": (" ", "Space", 32, " "),
    "Tab": ("Tab", "Tab", 9, ""), "BackSpace": ("Backspace", "Backspace", 8, ""),
    "Delete": ("Delete", "Delete", 46, ""), "Escape": ("Escape", "Escape", 27, ""),
    "Home": ("Home", "Home", 36, ""), "End": ("End", "End", 35, ""),
    "Page_Up": ("PageUp", "PageUp", 33, ""), "Page_Down": ("PageDown", "PageDown", 34, ""),
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""), "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""), "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Menu": ("ContextMenu", "ContextMenu", 93, ""),
    **{f"F{n}": (f"F{n}", f"F{n}", 111 + n, "") for n in range(1, 13)},
}
# Keys the browser keeps for itself: Alt+F4 closes the browser's window.
BROWSERS_OWN = {"alt+F4", "ctrl+Tab", "ctrl+shift+Tab"}
BUTTONS = {1: ("left", 1), 2: ("middle", 4), 3: ("right", 2)}
# What a screen reader hears of the controls that take the focus: (role, name) -> the harness's
# name; a dialog holding the focus itself by its title.
HEARD = {("textbox", "Enter VIN"): "vin", ("button", "Decode!"): "decode",
         ("button", "Exit"): "exit", ("listbox", "Results"): "results", ("button", "OK"): "ok",
         **{("dialog", title): name for title, name in DIALOG_NAMES.items()}}
MENU_ROLES = {"menu", "menubar"}
TOUCH_TARGET = 24  # CSS pixels: the least size of a target a finger is to hit
WHEEL_DELTA = {4: -100, 5: 100}  # X's wheel buttons -> the wheel's deltaY

# The page's state as a person and a screen reader meet it. The window's controls are found by
# the resource identifier each carries, the rest by role.
READ_STATE = """
const dialogs = [...document.querySelectorAll('#desktop [role=dialog]')].filter((d) => !d.hidden);
const ended = document.getElementById('ended');
const box = (e) => { const r = e.getBoundingClientRect();
  return [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)]; };
const out = {dialogs: [], ended: ended && !ended.hidden ? ended.textContent : null,
             focused: null, activeDialog: null};
// The page is the active window while it has the focus (not while another tab or window has).
const active = document.activeElement && document.activeElement.closest('[role=dialog]');
out.activeDialog = !document.hasFocus() ? null : active ? active.getAttribute('aria-label') :
  (dialogs.length ? dialogs[dialogs.length - 1].getAttribute('aria-label') : null);
if (active && document.activeElement === active) out.focused = 'dialog';
for (const d of dialogs) {
  const title = d.getAttribute('aria-label');
  const dialog = {title, controls: []};
  for (const e of d.querySelectorAll('[data-id]')) {
    const c = {id: Number(e.dataset.id), role: e.getAttribute('role'), rect: box(e),
               focused: e.classList.contains('focused') || e === document.activeElement,
               holdsMouse: e.hasAttribute('data-holds-mouse')};
    if (e.getAttribute('role') === 'button') {
      // As drawn: a control of a window behind a modal box is told to a reader as disabled,
      // but stays enabled itself, as the platform's child windows do.
      c.enabled = !e.classList.contains('disabled');
      c.isDefault = e.classList.contains('default');
      c.pushed = e.classList.contains('pushed') || e.getAttribute('aria-pressed') === 'true';
    } else if (e.tagName === 'INPUT') {
      c.text = e.value; c.sel = [e.selectionStart, e.selectionEnd];
    } else if (e.getAttribute('role') === 'listbox') {
      const rows = [...e.querySelectorAll('[role=option]')];
      c.count = rows.length ? Number(rows[0].getAttribute('aria-setsize')) : 0;
      c.rows = rows.map((r) => ({index: Number(r.getAttribute('aria-posinset')) - 1,
        text: r.textContent, selected: r.getAttribute('aria-selected') === 'true',
        caret: r.classList.contains('caret'), rect: box(r)}));
    }
    dialog.controls.push(c);
  }
  const bar = d.querySelector('[role=menubar]');
  if (bar && !bar.hidden) {
    const item = bar.querySelector('[role=menuitem]');
    // Menu mode on the bar, or left on the closed system menu.
    if (item) { dialog.menuRect = box(item);
                dialog.menuHighlighted = item.classList.contains('highlight') ||
                                         item.getAttribute('aria-expanded') === 'true' ||
                                         bar.classList.contains('system-menu-mode'); }
  }
  out.dialogs.push(dialog);
}
out.popups = [...document.querySelectorAll('[role=menu]')]
  .filter((m) => !m.hidden && m.offsetParent !== null)
  .map((m) => [...m.querySelectorAll('[role=menuitem]')].map((i) => ({
     name: (i.getAttribute('aria-label') || (i.firstElementChild || i).textContent)
       .split('\\t')[0], rect: box(i)})));
// The least width or height of what a finger presses in the shown windows, on the page.
out.smallestTarget = Math.min(...[...document.querySelectorAll(
  '#desktop [role=dialog]:not([hidden]) :is(.caption-button, .menubar-item, .button, .edit, ' +
  '.scrollbar:not([hidden]) .arrow, .line, .menu-item)')]
  .map((e) => e.getBoundingClientRect()).filter((r) => r.width > 0)
  .map((r) => Math.min(r.width, r.height)));
return out;
"""

# The page's program (page.js) queues the input it cannot take yet.
HANDLED = """
const done = arguments[0];
const drained = () => program.queue.length === 0 && !program.held;
const frame = () => requestAnimationFrame(() => setTimeout(() => drained() ? done() : frame(), 0));
frame();
"""


class WebSession:
    """Input into the page as the browser takes it from a keyboard and a mouse."""

    def __init__(self, driver):
        self.driver = driver
        self.modifiers = 0
        self.mouse_at = (0, 0)
        self.buttons = 0
        self.touch = False  # the screen is a touch screen, from the first tap on

    def cdp(self, method, **params):
        return self.driver.execute_cdp_cmd(method, params)

    def _key_event(self, kind, key, code, vk, text="", repeat=False):
        params = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": vk,
                  "nativeVirtualKeyCode": vk, "modifiers": self.modifiers, "autoRepeat": repeat}
        if text and kind == "keyDown":
            params["text"] = params["unmodifiedText"] = text
        self.cdp("Input.dispatchKeyEvent", **params)

    def _key_spec(self, name):
        if name in KEYS:
            return KEYS[name]
        if len(name) == 1:
            code = f"Key{name.upper()}" if name.isalpha() else \
                f"Digit{name}" if name.isdigit() else ""
            vk = ord(name.upper()) if name.isalnum() else 0
            return name, code, vk, name
        raise ValueError(f"web: no key named {name}")

    def key_down(self, name, repeat=False):
        parts = name.split("+")
        for modifier in parts[:-1]:
            self._modifier(modifier, True)
        last = parts[-1]
        if last in MODIFIERS:
            self._modifier(last, True)
            return
        key, code, vk, text = self._key_spec(last)
        if self.modifiers & SHIFT and len(key) == 1 and key.isalpha():
            key = text = key.upper()
        typed = text if not self.modifiers & (CTRL | ALT) else ""
        self._key_event("keyDown" if typed else "rawKeyDown", key, code, vk, typed, repeat)

    def key_repeated(self, name, repeats=20):
        """A key held until it repeats, as a keyboard repeats it: presses marked as repeats."""
        self.key_down(name)
        for _ in range(repeats):
            self.key_down(name.split("+")[-1], repeat=True)
        self.key_up(name)

    def key_up(self, name):
        parts = name.split("+")
        last = parts[-1]
        if last in MODIFIERS:
            self._modifier(last, False)
        else:
            key, code, vk, _ = self._key_spec(last)
            self._key_event("keyUp", key, code, vk)
        for modifier in reversed(parts[:-1]):
            self._modifier(modifier, False)

    def _modifier(self, name, down):
        bit, key, code, vk = MODIFIERS[name]
        if down:
            self.modifiers |= bit
            self._key_event("rawKeyDown", key, code, vk)
        else:
            self.modifiers &= ~bit
            self._key_event("keyUp", key, code, vk)

    def key(self, *names):
        for name in names:
            if name in BROWSERS_OWN:
                continue  # sent, it would act on the browser, not the page
            self.key_down(name)
            self.key_up(name)

    def type(self, text):
        for character in text:
            self.key(character if character != " " else "space")

    def _mouse(self, kind, x, y, button="none", clicks=0):
        self.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                 buttons=self.buttons, clickCount=clicks, modifiers=self.modifiers)

    def move(self, x, y):
        self.mouse_at = (x, y)
        self._mouse("mouseMoved", x, y, "left" if self.buttons & 1 else "none")

    def mouse_down(self, x, y, button=1):
        self.move(x, y)
        name, bit = BUTTONS[button]
        self.buttons |= bit
        self._mouse("mousePressed", x, y, name, 1)

    def mouse_up(self, button=1):
        name, bit = BUTTONS[button]
        self.buttons &= ~bit
        self._mouse("mouseReleased", *self.mouse_at, name, 1)

    def click(self, x, y, button=1, times=1):
        if button in WHEEL_DELTA:
            self.move(x, y)
            self.cdp("Input.dispatchMouseEvent", type="mouseWheel", x=x, y=y, deltaX=0,
                     deltaY=WHEEL_DELTA[button], modifiers=self.modifiers)
            return
        self.move(x, y)
        name, bit = BUTTONS[button]
        for count in range(1, times + 1):
            self.buttons |= bit
            self._mouse("mousePressed", x, y, name, count)
            self.buttons &= ~bit
            self._mouse("mouseReleased", x, y, name, count)

    def touch_screen(self):
        """Makes the page's screen a touch screen (its pointer coarse), as a tablet's is;
        returns whether it was not one before, so that the window is laid out anew."""
        if self.touch:
            return False
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        self.touch = True
        return True

    def tap(self, x, y):
        """A finger's tap."""
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def compose(self, shown):
        """A keyboard that composes a word: it shows each of `shown` in turn, growing, then
        commits the last."""
        for text in shown:
            self.cdp("Input.imeSetComposition", text=text, selectionStart=len(text),
                     selectionEnd=len(text))
        self.cdp("Input.insertText", text=shown[-1])

    def close(self):
        if self.touch:
            self.cdp("Emulation.setTouchEmulationEnabled", enabled=False)


class Browser:
    """One Chromium for the run; each row opens the page afresh in it."""

    def __init__(self, workdir):
        downloads = pathlib.Path(workdir) / "downloads"
        downloads.mkdir(exist_ok=True)
        self.driver = start_browser(downloads)

    def close(self):
        stop_browser(self.driver)


class WebSide:
    label = "web"

    def __init__(self, browser):
        self.driver = browser.driver
        self.session = WebSession(self.driver)
        self.held = set()
        self.pressed_on = None
        self.status = None
        try:
            self.driver.get(PAGE.as_uri())
            wait_for("the page's main window with the focus in the entry",
                     lambda: self.state()[0]["focus"] == "vin")
        except Exception as failure:
            raise StartFailure(f"web: {failure}") from failure

    def started(self, *waits):
        pass  # the page is up once the constructor returns

    def x_window(self):
        return None

    def handled(self):
        """Waits until the page has handled the input sent before: the browser has dispatched it
        once the protocol's call returns; a frame drawn, and the timers set meanwhile for at
        once run, then the program's own queue is empty (input waits there while the program
        is busy, or while a paste reads the clipboard), each frame, within the script's bound."""
        self.driver.execute_async_script(HANDLED)

    def screenshot(self, rect):
        """The page's pixels in a rectangle (CSS pixels of the view), as a PNG."""
        x, y, width, height = rect
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "clip": {"x": x, "y": y, "width": width, "height": height,
                                      "scale": 1}})
        return base64.b64decode(shot["data"])

    def raw(self):
        return self.driver.execute_script(READ_STATE)

    def heard(self):
        """The accessibility tree as a screen reader has it: the role and name of the node that
        has the focus (None where none has), whether a menu is open, and the list's options
        (each its name and whether it is selected), in order."""
        nodes = [node for node in self.driver.execute_cdp_cmd("Accessibility.getFullAXTree",
                                                              {})["nodes"]
                 if not node.get("ignored")]
        focused, menu_open, options = None, False, []
        for node in nodes:
            role = node.get("role", {}).get("value")
            name = node.get("name", {}).get("value", "")
            properties = {p["name"]: p["value"].get("value")
                          for p in node.get("properties", [])}
            if properties.get("focused") and role != "RootWebArea":
                focused = (role, name)
            if role == "menu":
                menu_open = True
            elif role == "option":
                options.append((name, bool(properties.get("selected"))))
        return focused, menu_open, options

    def state(self):
        raw = self.raw()
        state = empty_state()
        rects = {}
        list_rows = []
        if raw["ended"]:
            found = re.search(r"exit status (\d+)", raw["ended"])
            self.status = int(found.group(1)) if found else -1
        for dialog in raw["dialogs"]:
            title = dialog["title"]
            state["dialogs"].append(title)
            names = CONTROL_NAMES.get(title, {})
            if title == raw["activeDialog"]:
                state["active"] = title
                if raw["focused"] == "dialog":
                    state["focus"] = DIALOG_NAMES.get(title, title)
            for control in dialog["controls"]:
                name = names.get(control["id"])
                if name is None:
                    continue
                rects[name] = tuple(control["rect"])
                if control["holdsMouse"]:
                    state["capture"] = name
                if control["focused"] and title == raw["activeDialog"]:
                    state["focus"] = name
                if control["role"] == "button":
                    state["enabled"][name] = control["enabled"]
                    if control["isDefault"] and title == raw["activeDialog"]:
                        state["default"] = name
                    if control["pushed"]:
                        state["pushed"] = name
                elif "text" in control:
                    state["entry"] = control["text"]
                    state["selection"] = sorted(control["sel"])
                elif control["role"] == "listbox":
                    list_rows = self._list(control, state, rects)
            if title == MAIN and "menuRect" in dialog:
                rects["menu"] = tuple(dialog["menuRect"])
                if dialog["menuHighlighted"]:
                    state["menu"] = "bar"
        if raw["popups"]:
            for item in raw["popups"][0]:
                rects["menu." + item["name"].rstrip(".").lower()] = tuple(item["rect"])
        self._heard(state, raw, list_rows)
        if self.session.touch and raw["dialogs"] and raw["smallestTarget"] < TOUCH_TARGET - 0.01:
            raise RuntimeError(f"web: on a touch screen a target is {raw['smallestTarget']:.1f} "
                               f"pixels, less than {TOUCH_TARGET}")
        return state, rects

    def _heard(self, state, raw, rows):
        """The fields a screen reader tells, as the accessibility tree has them: the focus by
        its role and name, an open menu, the list's lines in view and the selected one."""
        if not raw["dialogs"]:
            return
        focused, menu_open, options = self.heard()
        if menu_open:
            state["menu"] = "popup"
        elif state["menu"] == "popup":
            state["menu"] = "not heard"  # drawn, but out of a screen reader's reach
        if focused is not None and focused[0] in MENU_ROLES:
            state["focus"] = "menu"
        elif raw["activeDialog"] is not None:
            state["focus"] = HEARD.get(focused, focused and " ".join(focused))
        if state["lines"] is None or not rows:
            return
        if len(options) != len(rows):
            state["lines"] = f"{len(options)} options heard for {len(rows)} lines shown"
            return
        if isinstance(state["selected"], int) and state["selected"] >= 0:
            state["selected"] = -1 if len(rows) == len(state["lines"]) else "not shown"
        for index, (name, selected) in zip(rows, options):
            # A reader hears each line after its name ("Model year: 1970"); what it hears of
            # the line is what is drawn, where the name leads to it.
            shown = state["lines"][index]
            state["lines"][index] = shown if isinstance(shown, str) and name.endswith(": " + shown) else name
            if selected:
                state["selected"] = index

    @staticmethod
    def _list(control, state, rects):
        """The list as the page shows it: only the lines in view are in the DOM, so the others
        are None, and no selection in view reads as "not shown" while lines are out of view."""
        lines = [None] * control["count"]
        state["selected"] = -1 if len(control["rows"]) == control["count"] else "not shown"
        state["top"] = control["rows"][0]["index"] if control["rows"] else 0
        rects["lines"] = []
        for row in control["rows"]:
            lines[row["index"]] = row["text"]
            rects["lines"].append(tuple(row["rect"]))
            if row["selected"]:
                state["selected"] = row["index"]
            if row["caret"]:
                state["caret"] = row["index"]
        state["lines"] = lines
        return [row["index"] for row in control["rows"]]

    def exit_status(self):
        return self.status

    def wait_exit(self, bound):
        try:
            wait_for("the page to say the program ended",
                     lambda: self.state() and self.status is not None, bound)
        except TimeoutError:
            pass
        return self.status

    def close(self):
        self.session.close()  # the next row loads the page afresh


def seen_in_page(web, reference):
    """The reference state as far as the page can show it: the list's lines out of view, and a
    selection out of view, are not in its DOM; its dialogs are not the desktop's windows, which
    a window manager reads."""
    reference = dict(reference)
    reference["frames"] = web.get("frames")
    lines = web.get("lines")
    if isinstance(lines, list) and isinstance(reference.get("lines"), list) and \
            len(lines) == len(reference["lines"]):
        reference["lines"] = [line if lines[i] is not None else None
                              for i, line in enumerate(reference["lines"])]
        # No line selected and one out of view read alike where some lines are out of view.
        selected = reference.get("selected")
        if isinstance(selected, int) and None in lines and \
                (selected < 0 or lines[selected] is None):
            reference["selected"] = "not shown"
    return reference
