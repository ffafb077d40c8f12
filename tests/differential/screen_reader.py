"""Reads the Linux build over the accessibility bus as a screen reader does: each control's role,
name and states, the menu items with their shortcuts, the list's lines, the About box. Run it
inside a session bus (scripts/differential-test does).
Exits 1 when anything a screen reader would say is not what the window shows."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from controls import ABOUT, MAIN  # noqa: E402
from linux_side import LinuxSide, states  # noqa: E402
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
# The popup: role, name, a key binding it must have (its mnemonic, or its shortcut as the item
# shows it).
MENU_ITEMS = [
    ("menu item", "About...", "Alt+A"),
    ("menu item", "Quit", "ALT+F4"),
]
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
# Roles a reader passes over when they carry no name.
SILENT = {"filler", "panel", "menu bar", "separator", "popup menu"}

failures = []


def check(what, condition, detail=""):
    if not condition:
        failures.append(f"{what}{': ' + detail if detail else ''}")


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
        for (role, name, shortcut), (got_role, got_name, got_keys) in zip(MENU_ITEMS, got):
            check(f"menu item {name!r}", (got_role, got_name) == (role, name),
                  f"reads {got_role} {got_name!r}")
            check(f"menu item {name!r} shortcut", shortcut in got_keys.split(";"),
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

        # A decode: the list reads its lines, newest first; a click selects one. The prompt is
        # still selected, so the VIN typed takes its place.
        session.type("rm23n0a123456")
        session.key("Return")
        wait_for("the decoded lines", lambda: side.state()[0]["lines"] == DECODED)
        _, rects = side.state()
        x, y, width, height = rects["lines"][2]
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

        # The About box.
        session.key("alt+m")
        session.key("a")
        check_dialog(app, ABOUT, ABOUT_BOX)
        session.key("Return")
        wait_for("the About box closed", lambda: dialog(app, ABOUT) is None)
        session.key("Escape")
        check("exit status", side.wait_exit(fitted(10)) == 1)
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
