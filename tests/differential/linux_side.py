"""The Linux build, read through the accessibility bus as a screen reader reads it."""

import pyatspi

from controls import ABOUT, DIALOG_NAMES, MAIN, empty_state
from xsession import ProgramUnderTest, wait_for

PROGRAM = "build/release/bin/fendral-vin-decoder"

# What a reader hears for a line of the list that holds no text (a short VIN leaves the lines of
# what it does not say empty), where it would otherwise say nothing.
EMPTY_LINE_HEARD = "empty line"

# Width in pixels beyond which a popup is not one of ours: the dialog manager's menus hold short
# names and no toolkit shortcuts (the main menu's, the widest, is about 100 px, as under Wine),
# where the toolkit's own line-edit menu, with its shortcuts, is over 250.
OUR_WIDEST_POPUP = 200

# (dialog, accessible role, accessible name or None for any) -> control name.
CONTROLS_BY_ROLE = [
    (MAIN, "text", None, "vin"),
    (MAIN, "push button", "Decode!", "decode"),
    (MAIN, "push button", "Exit", "exit"),
    (MAIN, "list", None, "results"),
    (MAIN, "label", "Enter VIN", "label"),
    (MAIN, "image", None, "logo"),
    (MAIN, "panel", None, "frame"),
    (ABOUT, "push button", "OK", "ok"),
]


def control_name(dialog, role, name):
    for row_dialog, row_role, row_name, control in CONTROLS_BY_ROLE:
        if row_dialog == dialog and row_role == role and row_name in (None, name):
            return control
    return None


def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


class LinuxSide(ProgramUnderTest):
    label = "linux"

    def __init__(self, session):
        env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        env.pop("QT_ACCESSIBILITY", None)
        super().__init__(session, [PROGRAM], env)
        self.app = None

        def on_the_bus():
            self.app = wait_for("the program on the accessibility bus", self._find_app)
        self.started(on_the_bus, lambda: wait_for("the main window", self.x_window))

    def _find_app(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"{PROGRAM} ended at start with status {self.process.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == self.process.pid and \
                        any(child.getRoleName() == "dialog" for child in app):
                    return app
            except Exception:
                continue
        return None

    def state(self):
        """The observable state, as harness.State reads it, and the rectangles to click."""
        state = empty_state()
        rects = {}
        if self.process.poll() is not None:
            return state, rects
        self.app.clearCache()  # read what the program says now, not what it said before
        for window in self.app:
            if "visible" not in states(window):
                continue
            if window.getRoleName() != "dialog":
                continue
            title = window.name
            state["dialogs"].append(title)
            window_states = states(window)
            if "active" in window_states:
                state["active"] = title
            if "focused" in window_states:
                state["focus"] = DIALOG_NAMES.get(title, title)
            self._walk(window, title, state, rects)
        # The toolkit leaves popups out of the program's windows on the bus: the entry's own menu
        # shows on the screen only (readers hear of it as it opens).
        if state["menu"] == "closed":
            popup = self.session.popup_shown()
            if popup:
                state["menu"] = "other" if popup[0] > OUR_WIDEST_POPUP else "popup"
        # The X server says only whether the pointer is held, not by which control: that is the
        # button drawn pushed, else the control the mouse was last pressed on. A button held by
        # a key (Space) keeps the mouse without holding the pointer: it is the button that a
        # screen reader hears as pressed while the key is down.
        state["frames"] = self.frames(state["dialogs"])
        if self.held and self.session.pointer_grabbed():
            state["capture"] = state["pushed"] or self.pressed_on
        elif self.held - {"mouse"}:
            state["capture"] = state["pushed"]
        return state, rects

    def _walk(self, accessible, dialog, state, rects):
        for child in accessible:
            if child is None:
                continue
            role = child.getRoleName()
            child_states = states(child)
            if role == "menu bar":
                self._menu_bar(child, state, rects)
                continue
            # Menu mode left on the closed system menu: a reader hears its "System" item focused.
            if role == "menu item" and child.name == "System":
                if "focused" in child_states:
                    state["menu"] = "bar"
                continue
            name = control_name(dialog, role, child.name)
            if name is None:
                self._walk(child, dialog, state, rects)
                continue
            rects[name] = extents(child)
            if "focused" in child_states:
                state["focus"] = name
            if role == "push button":
                state["enabled"][name] = "enabled" in child_states
                if "pressed" in child_states:
                    state["pushed"] = name
                if "is default" in child_states:
                    state["default"] = name
            elif name == "vin":
                text = child.queryText()
                state["entry"] = text.getText(0, -1)
                if text.getNSelections() > 0:
                    start, end = text.getSelection(0)
                else:
                    start = end = text.caretOffset
                state["selection"] = [min(start, end), max(start, end)]
            elif name == "results":
                lines = []
                selected = -1
                top = None
                for index, item in enumerate(child):
                    # An empty line is named for a reader, which would say nothing of it
                    # otherwise; it holds no text, as the platform's.
                    lines.append("" if item.name == EMPTY_LINE_HEARD else item.name)
                    item_states = states(item)
                    if "selected" in item_states:
                        selected = index
                    # The line with the focus rectangle is the one a reader hears as focused.
                    if "focused" in item_states:
                        state["caret"] = index
                    if "showing" in item_states or "visible" in item_states:
                        rects.setdefault("lines", []).append(extents(item))
                        if top is None:
                            top = index
                state["lines"] = lines
                state["selected"] = selected
                state["top"] = top or 0

    def _menu_bar(self, bar, state, rects):
        for item in bar:
            item_states = states(item)
            rects["menu"] = extents(item)
            if "selected" in item_states or "focused" in item_states:
                state["menu"] = "bar"
            for popup in item:
                if popup.getRoleName() != "popup menu" or "visible" not in states(popup):
                    continue
                state["menu"] = "popup"
                for entry in popup:
                    if entry.getRoleName() == "menu item":
                        rects["menu." + entry.name.split("\t")[0].rstrip(".").lower()] = \
                            extents(entry)
