"""Reads the Linux build over the accessibility bus as a screen reader does: each control's role,
name and states, the menu items with their shortcuts, the list's lines, the About box; and hears
what a reader is told as a person types, moves through the list and opens the entry's menu, and
where a control is at a scale factor. Run it inside a session bus (scripts/differential-test
does).
Exits 1 when anything a screen reader would say is not what the window shows."""

import os
import sys
import tempfile

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from controls import ABOUT, MAIN  # noqa: E402
from linux_side import EMPTY_LINE_HEARD, LinuxSide, extents, states  # noqa: E402
from xsession import XSession, fitted, wait_for  # noqa: E402

# What a screen reader says of each dialog, in the order it walks the dialog. Columns: role,
# name, states it must have, states it must not have. Containers with neither name nor a role a
# reader speaks (filler, an unnamed panel) are passed over, as a reader passes over them.
MAIN_AT_START = [
    ("menu item", "Menu", {"enabled"}, set()),
    ("text", "Enter VIN", {"editable", "enabled", "focusable", "focused"}, set()),
    ("push button", "Decode!", {"focusable", "is default"}, {"enabled"}),
    ("label", "Enter VIN", {"enabled"}, {"focusable"}),
    ("push button", "Exit", {"enabled", "focusable"}, {"focused", "is default"}),
    ("list", "Results", {"enabled", "focusable"}, {"focused"}),
    ("image", "Fendral VIN Decoder", set(), set()),
]
# The popup: role, name, the key bindings it must have (its mnemonic, and its shortcut in the
# form a reader speaks as keys, not letter by letter).
MENU_ITEMS = [
    ("menu item", "About...", ["Alt+A"]),
    ("menu item", "Quit", ["Alt+Q", "Alt+F4"]),
]
# The entry's own menu with nothing selected, something to undo and an empty clipboard: each
# item's name and whether it can be chosen.
ENTRY_MENU = [("Undo", True), ("Cut", False), ("Copy", False), ("Paste", False),
              ("Delete", False), ("Select All", True)]
ABOUT_BOX = [
    ("push button", "OK", {"enabled", "focused", "is default"}, set()),
    ("label", "v2.01", set(), set()),
    ("image", "Fendral VIN Decoder", set(), set()),
    ("label", "Author: Harrowind", set(), set()),
    ("label", "Fendral VIN Decoder", set(), set()),
    ("label", "Send comments to vin@example.com", set(), set()),
    ("label", "12/28/1998", set(), set()),
]
DECODED = ["RM23N0A123456", "1970", "Belvedere", "RoadRunner", "2-door Hard Top",
           "383 4bbl V8, RoadRunner, 335HP", "Lynch Road, Detroit, MI", "023456"]
# What the About box says beside its button: its texts, in the order the box holds them.
ABOUT_DESCRIPTION = "\n".join(["v2.01", "Author: Harrowind", "Fendral VIN Decoder",
                               "Send comments to vin@example.com", "12/28/1998"])
# The keys that move through the decoded lines from the second, and the line each lands on.
# The list shows six lines whole: Page Down goes to the last line shown, End to the last line,
# Home to the first.
# The list is 72 dialog units high: 96 pixels inside its border at 12 pixels a line, 8 lines in
# view, so Page Down from the first line goes to the eighth.
LIST_MOVES = [("Down", 3), ("Home", 0), ("Page_Down", 7), ("Up", 6), ("End", 7)]
SHORT_VIN = "rm2"
SHORT_DECODED = ["RM2", "Unknown Year", "Belvedere", "", "Unknown body style",
                 "Unknown Engine", "Unknown assembly plant", ""]
# What a reader hears of those lines: the empty ones by a name, where it would say nothing.
SHORT_HEARD = [line or EMPTY_LINE_HEARD for line in SHORT_DECODED]
# Scale factors at which the bus must say where each control is drawn.
SCALES = [2, 1.5]
# Roles a reader passes over when they carry no name.
SILENT = {"filler", "panel", "menu bar", "separator", "popup menu"}

failures = []


def check(what, condition, detail=""):
    if not condition:
        failures.append(f"{what}{': ' + detail if detail else ''}")


class Ears:
    """What a reader is told as it comes: the focus moving, a selection, text inserted or
    deleted, each with the role and name of the object it is told of."""

    KINDS = ["focus:", "object:state-changed:focused", "object:state-changed:selected",
             "object:active-descendant-changed", "object:text-changed:insert",
             "object:text-changed:delete"]

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(self._hear, *self.KINDS)

    def _hear(self, event):
        try:
            source = event.source
            if event.type.startswith("object:active-descendant-changed"):
                source = event.any_data
            self.heard.append((event.type.rstrip(":"), source.getRoleName(), source.name,
                               event.detail1, event.detail2, event.any_data
                               if event.type.startswith("object:text-changed") else None))
        except Exception:  # the object went meanwhile: nothing a reader could say of it
            pass

    def clear(self):
        self._listen()
        self.heard = []

    def _listen(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait(self, what, condition):
        """Waits until `condition` holds of what has been heard since the last clear()."""
        def holds():
            self._listen()
            return condition(self.heard)
        try:
            return wait_for(what, holds)
        except TimeoutError:
            check(what, False, f"heard {self.heard!r}")
            return None

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._hear, *self.KINDS)


def lands_on(name):
    """A reader told that the focus is on the list's line `name`, or that it is selected."""
    def told(heard):
        return any(role == "list item" and found == name and
                   (kind == "focus" or kind.startswith("object:active-descendant") or
                    (kind.startswith("object:state-changed") and detail1 == 1))
                   for kind, role, found, detail1, *_ in heard)
    return told


def text_changes(heard):
    return [(kind.split(":")[-1], offset, length, text)
            for kind, role, _, offset, length, text in heard
            if kind.startswith("object:text-changed") and role == "text"]


def spoken(accessible):
    """The objects a reader speaks, depth first: (role, name, states, object)."""
    for child in accessible:
        if child is None:
            continue
        role = child.getRoleName()
        if role == "popup menu":  # read when it opens
            continue
        if role == "list":  # one object; its lines are read on their own
            yield role, child.name, states(child), child
            continue
        if role not in SILENT or child.name:
            yield role, child.name, states(child), child
        yield from spoken(child)


def dialog(app, title):
    app.clearCache()
    return next((window for window in app
                 if window.getRoleName() == "dialog" and window.name == title and
                 "visible" in states(window)), None)


def check_dialog(app, title, want):
    window = wait_for(f"the dialog {title!r}", lambda: dialog(app, title))
    got = [(role, name, found) for role, name, found, _ in spoken(window)]
    said = [(role, name) for role, name, _ in got]
    if said != [(role, name) for role, name, *_ in want]:
        check(f"{title}: what a reader says", False, repr(said))
        return
    for (role, name, found), (_, _, must, must_not) in zip(got, want):
        check(f"{title}: {role} {name!r} states", must <= found and not (must_not & found),
              f"has {sorted(found)}, needs {sorted(must)}, must not have {sorted(must_not)}")


def find(window, role, name=None):
    return next((obj for found_role, found_name, _, obj in spoken(window)
                 if found_role == role and name in (None, found_name)), None)


def main():
    workdir = tempfile.mkdtemp(prefix="screen-reader-")
    session = XSession(workdir)
    side = None
    try:
        side = LinuxSide(session)
        app = side.app
        wait_for("the focus in the entry", lambda: side.state()[0]["focus"] == "vin")
        check_dialog(app, MAIN, MAIN_AT_START)
        main_window = dialog(app, MAIN)
        decode_size = extents(find(main_window, "push button", "Decode!"))[2:]
        check("the entry's text", find(main_window, "text").queryText().getText(0, -1) ==
              "ENTER VIN")

        # The menu, opened from the keyboard: each item with its shortcut.
        session.key("alt+m")
        def popup_items():
            app.clearCache()
            bar = find(dialog(app, MAIN), "menu item", "Menu")
            popup = next((child for child in bar if child.getRoleName() == "popup menu" and
                          "visible" in states(child)), None) if bar else None
            return [item for item in popup if item.getRoleName() == "menu item"] if popup else None
        items = wait_for("the menu's popup", popup_items)
        got = [(item.getRoleName(), item.name, item.queryAction().getKeyBinding(0)
                if item.queryAction().nActions else "") for item in items]
        for (role, name, keys), (got_role, got_name, got_keys) in zip(MENU_ITEMS, got):
            check(f"menu item {name!r}", (got_role, got_name) == (role, name),
                  f"reads {got_role} {got_name!r}")
            check(f"menu item {name!r} keys", set(keys) <= set(got_keys.split(";")),
                  f"reads {got_keys!r}")
        check("the menu's items", len(got) == len(MENU_ITEMS), repr(got))
        session.key("Escape", "Escape")
        wait_for("the menu closed", lambda: side.state()[0]["menu"] == "closed")

        # The system menu left with Escape: menu mode stays on it, and a reader hears its
        # "System" item focused until a second Escape gives the keys back to the entry.
        session.key("alt+space")
        wait_for("the system menu", lambda: side.state()[0]["menu"] == "popup")
        session.key("Escape")
        system = wait_for("the system menu's item", lambda: find(dialog(app, MAIN), "menu item",
                                                                  "System"))
        check("the system menu's item", "focused" in states(system), str(states(system)))
        session.key("Escape")
        wait_for("menu mode ended", lambda: find(dialog(app, MAIN), "menu item", "System") is None)
        check_dialog(app, MAIN, MAIN_AT_START)

        # Typing: a reader hears of the one character typed or deleted, not of the whole text.
        ears = Ears()
        session.type("r")
        ears.wait("the prompt replaced by the letter typed",
                  lambda heard: text_changes(heard) == [("delete", 0, 9, "ENTER VIN"),
                                                        ("insert", 0, 1, "R")])
        ears.clear()
        session.type("m")
        ears.wait("one letter typed", lambda heard: text_changes(heard) == [("insert", 1, 1, "M")])
        ears.clear()
        session.key("BackSpace")
        ears.wait("one letter deleted",
                  lambda heard: text_changes(heard) == [("delete", 1, 1, "M")])

        # The entry's own menu, opened with the Menu key: a menu of its items while it is open,
        # the one highlighted heard as the focus.
        session.key("Menu")
        def entry_menu():
            app.clearCache()
            window = dialog(app, MAIN)
            popup = next((child for child in window if child.getRoleName() == "popup menu" and
                          "visible" in states(child)), None) if window else None
            return [item for item in popup if item.getRoleName() == "menu item"] \
                if popup else None
        items = wait_for("the entry's menu on the bus", entry_menu)
        got = [(item.name, "enabled" in states(item)) for item in items]
        check("the entry's menu items", got == ENTRY_MENU, repr(got))
        ears.clear()
        session.key("Down")
        ears.wait("the menu's highlighted item", lambda heard: any(
            kind == "focus" and role == "menu item" and name == ENTRY_MENU[0][0]
            for kind, role, name, *_ in heard))
        session.key("Escape")
        wait_for("the entry's menu closed", lambda: entry_menu() is None)

        # A decode: the list reads its lines, newest first; a click selects one. The VIN typed
        # takes the place of the text selected.
        session.key("End", "shift+Home")
        session.type("rm23n0a123456")
        session.key("Return")
        wait_for("the decoded lines", lambda: side.state()[0]["lines"] == DECODED)
        _, rects = side.state()
        x, y, width, height = rects["lines"][2]
        ears.clear()
        session.click(x + width // 2, y + height // 2)
        def line_selected():
            app.clearCache()
            lines = find(dialog(app, MAIN), "list", "Results")
            chosen = [(item.name, states(item)) for item in lines]
            return chosen if "selected" in chosen[2][1] else None
        chosen = wait_for("line 2 selected", line_selected)
        check("the list's lines as a reader reads them", [name for name, _ in chosen] == DECODED)
        check("the clicked line", {"selected", "focused"} <= chosen[2][1], str(chosen[2][1]))
        check("the list's roles", all(item.getRoleName() == "list item" for item in
                                      find(dialog(app, MAIN), "list", "Results")))
        ears.wait("the clicked line heard", lands_on(DECODED[2]))
        # Each line the keys land on is heard.
        for key, line in LIST_MOVES:
            ears.clear()
            session.key(key)
            ears.wait(f"{key} heard on line {line}", lands_on(DECODED[line]))
        ears.close()

        # The About box, its texts read with it.
        session.key("alt+m")
        session.key("a")
        check_dialog(app, ABOUT, ABOUT_BOX)
        description = dialog(app, ABOUT).description
        check("the About box's description", description == ABOUT_DESCRIPTION, repr(description))
        session.key("Return")
        wait_for("the About box closed", lambda: dialog(app, ABOUT) is None)
        session.key("Escape")
        check("exit status", side.wait_exit(fitted(10)) == 1)
        side.close()
        side = None

        # Scaled, the bus says where each control is drawn: a click where it says Decode! is
        # decodes.
        for scale in SCALES:
            session.env["QT_SCALE_FACTOR"] = str(scale)
            side = LinuxSide(session)
            wait_for("the focus in the entry", lambda: side.state()[0]["focus"] == "vin")
            session.type(SHORT_VIN)
            x, y, width, height = extents(find(dialog(side.app, MAIN), "push button", "Decode!"))
            want = [round(length * scale) for length in decode_size]
            check(f"Decode!'s size at scale {scale}",
                  all(abs(got - wanted) <= 1 for got, wanted in zip((width, height), want)),
                  f"{width}x{height}, drawn {want[0]}x{want[1]}")
            session.click(x + width // 2, y + height // 2)
            try:
                wait_for(f"a decode from a click at scale {scale}",
                         lambda: side.state()[0]["lines"] == SHORT_DECODED)
            except TimeoutError:
                check(f"a click where the bus says Decode! is, at scale {scale}", False,
                      f"clicked {x + width // 2},{y + height // 2}; "
                      f"lines {side.state()[0]['lines']!r}")
            else:
                heard = [line.name for line in find(dialog(side.app, MAIN), "list")]
                check(f"the short VIN's lines heard, empty ones named, at scale {scale}",
                      heard == SHORT_HEARD, f"{heard!r}")
            session.key("Escape")
            check("exit status", side.wait_exit(fitted(10)) == 1)
            side.close()
            side = None
    finally:
        if side is not None:
            side.close()
        session.close()
    for failure in failures:
        print(f"screen reader: {failure}")
    print(f"screen reader: {'failed' if failures else 'all read as shown'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
