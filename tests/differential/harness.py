"""Runs every scenario of scenarios.py on the Linux build and on the Windows build under Wine,
each on an X display of its own with the same window manager, and on the web build in headless
Chromium, and compares what each shows after each step with what the Windows build shows. Run
it inside a session bus with the accessibility bus up (scripts/differential-test).
   harness.py [--only SUBSTRING] [--verbose] [--no-web]
Exits 1 when a row differs and the table does not say why."""

import argparse
import os
import shutil
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

from selenium.common.exceptions import WebDriverException

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import paint  # noqa: E402
from controls import MAIN  # noqa: E402
from linux_side import LinuxSide  # noqa: E402
from scenarios import SCENARIOS, WINE  # noqa: E402
from web_side import Browser, WebSide, seen_in_page  # noqa: E402
from wine_side import WineSide, stop_wine, wine_environment  # noqa: E402
from xsession import StartFailure, XSession, fitted, wait_for  # noqa: E402

SETTLE_BOUND = fitted(5.0)  # seconds a state may take to stop changing after a step
EXIT_BOUND = fitted(10.0)   # seconds a program may take to end once its window has gone
# Rows in a row that could not start, each tried twice, after which the rest would not either.
START_FAILURES_TO_STOP = 3

# What is compared, in the order a report shows it.
FIELDS = ("dialogs", "active", "focus", "menu", "entry", "selection", "enabled", "default",
          "pushed", "capture", "lines", "selected", "top", "caret", "paint", "exit", "frames")


# A click step's verb -> (mouse button, clicks).
CLICKS = {"click": (1, 1), "rclick": (3, 1), "mclick": (2, 1), "dclick": (1, 2)}
# The wheel's buttons as X numbers them.
WHEEL = {"up": 4, "down": 5}
HOLD_BOUND = fitted(5.0)  # seconds a held scroll arrow may take to scroll the list to its end
SCROLL_BAR = 16   # the scroll bar's width, and its arrows' height, in pixels
BORDER = 2        # the list's sunken border


def centre(rect):
    x, y, width, height = rect
    return x + width // 2, y + height // 2


def scroll_bar_point(rect, part):
    """A point on the list's scroll bar: its arrows, the track just above the lower arrow, and
    the thumb while it is at the top."""
    left, top, width, height = rect
    x = left + width - BORDER - SCROLL_BAR // 2
    y = {"up": top + BORDER + SCROLL_BAR // 2,
         "down": top + height - BORDER - SCROLL_BAR // 2,
         "track": top + height - BORDER - SCROLL_BAR - 4,
         "thumb": top + BORDER + SCROLL_BAR + 4}[part]
    return x, y


def point(side, rects, where):
    """The screen point a step names: a control ("vin", "exit" ...), "NAME end" 4 pixels inside
    its right edge, "line N" the Nth line shown, "results.up" (.down, .track, .thumb) a part of
    the list's scroll bar."""
    name, _, rest = where.partition(" ")
    if name == "line":
        lines = rects.get("lines", [])
        index = int(rest)
        if index >= len(lines):
            raise RuntimeError(f"{side.label}: no line {index} shown to click")
        return centre(lines[index])
    control, _, part = name.partition(".")
    if part and control == "results":
        if control not in rects:
            raise RuntimeError(f"{side.label}: no list to scroll")
        if part == "below":
            left, top, width, height = rects[control]
            return left + (width - SCROLL_BAR) // 2, top + height + 8
        return scroll_bar_point(rects[control], part)
    if name not in rects:
        raise RuntimeError(f"{side.label}: nothing named {name} to click")
    x, y = centre(rects[name])
    if rest == "end":
        left, _, width, _ = rects[name]
        x = left + width - 4
    return x, y


def scrolled_to_end(side, rects):
    """Whether the list shows its last line: its top index is as far down as it goes."""
    state, _ = side.state()
    lines = rects.get("lines") or []
    if not state["lines"] or not lines:
        return True
    _, _, _, height = rects["results"]
    page = max(1, (height - 2 * BORDER) // lines[0][3])
    return state["top"] >= len(state["lines"]) - page


def until_scrolled_to_end(side, rects):
    """Waits while a held button scrolls the list, until it has scrolled to its end or for the
    bound where it does not: the state read next shows how far it got."""
    try:
        wait_for("the list scrolled to its end", lambda: scrolled_to_end(side, rects), HOLD_BOUND)
    except TimeoutError:
        pass


def look_away(side, rect):
    """paint.look_away, with a window of another program active meanwhile. The page is not
    read so: with another tab in front, the browser draws it no new frames to read."""
    if side.label == "web":
        return {"caret": "not read", "selection": "not read"}
    end = side.session.show_other_window()
    try:
        wait_for(f"{side.label}: another window active", lambda: side.state()[0]["active"] is None)
        return paint.look_away(side, rect)
    finally:
        end()
        wait_for(f"{side.label}: the window active again",
                 lambda: side.state()[0]["active"] is not None)


def perform(step, side, rects):
    verb, _, rest = step.partition(" ")
    session = side.session
    side.paint = None
    if verb == "type":
        session.type(rest)
    elif verb == "key":
        session.key(*rest.split())
    elif verb == "keydown":
        session.key_down(rest)
        side.held.add(rest)
    elif verb == "repeat":
        session.key_repeated(rest)
    elif verb == "keyup":
        session.key_up(rest)
        side.held.discard(rest)
    elif verb == "compose":
        # A desktop's keyboard types the word the page's composing keyboard commits.
        if hasattr(session, "compose"):
            session.compose(rest.split())
        else:
            session.type(rest.split()[-1])
    elif verb == "tap":
        # A desktop has no touch screen: a tap is a click there.
        if hasattr(session, "tap"):
            if session.touch_screen():
                _, rects = settle(side)  # laid out anew for a finger
            session.tap(*point(side, rects, rest))
        else:
            session.click(*point(side, rects, rest), 1, 1)
    elif verb == "decode":
        session.key("End", "shift+Home")
        session.type(rest)
        session.key("Return")
    elif verb in CLICKS:
        button, times = CLICKS[verb]
        session.click(*point(side, rects, rest), button, times)
    elif verb == "press":
        session.mouse_down(*point(side, rects, rest))
        side.held.add("mouse")
        # The control pressed on: the list for its lines and its scroll bar.
        name = rest.split()[0].split(".")[0]
        side.pressed_on = "results" if name == "line" else name
    elif verb == "move":
        session.move(*point(side, rects, rest))
    elif verb == "release":
        session.mouse_up()
        side.held.discard("mouse")
    elif verb == "drag":
        session.move(*point(side, rects, rest))
        until_scrolled_to_end(side, rects)
    elif verb == "hold":
        session.mouse_down(*point(side, rects, rest))
        try:
            until_scrolled_to_end(side, rects)
        finally:
            session.mouse_up()
    elif step == "look":
        side.paint = paint.look_active(side, rects["vin"])
    elif step == "look away":
        side.paint = look_away(side, rects["vin"])
    elif verb == "wheel":
        where, _, direction = rest.rpartition(" ")
        session.click(*point(side, rects, where), WHEEL[direction])
    else:
        raise ValueError(f"unknown step: {step}")


def settle(side):
    """The state once the program has handled its input and stopped changing: its side's wait
    for the input sent to be handled, then reads until two in a row agree, each after that wait
    again (so that the program has handled what came meanwhile, the window manager's answers
    among them), within a bound. The next step's input goes only after it: input sent before
    the program has done what the last asked for would meet another state (another control
    holding the mouse, say) on a busy machine than on an idle one."""
    side.handled()
    deadline = time.monotonic() + SETTLE_BOUND
    state, rects = side.state()
    while True:
        if not state["dialogs"]:
            state["paint"] = getattr(side, "paint", None)
            state["exit"] = side.wait_exit(EXIT_BOUND)
            return state, rects
        time.sleep(0.03)
        side.handled()
        again, rects = side.state()
        if again == state or time.monotonic() > deadline:
            state = again
            state["paint"] = getattr(side, "paint", None)
            state["exit"] = side.exit_status()
            return state, rects
        state = again


def normalise(state):
    state = dict(state)
    state["dialogs"] = sorted(state["dialogs"], key=lambda title: (title != MAIN, title))
    # While a menu is open it has the keyboard, whichever control keeps the focus behind it,
    # and the mouse.
    if state["menu"] != "closed":
        state["focus"] = "menu"
        state["capture"] = None
    # The list's caret is drawn, and read, only while the list has the focus.
    if state["focus"] != "results" or not state["lines"]:
        state["caret"] = None
    return state


def differences(step, label, seen, wine, known):
    """Each field in which a side's state differs from Wine's after a step, with the known
    difference that explains it, or None."""
    found = []
    for field in FIELDS:
        if seen.get(field) == wine.get(field):
            continue
        why = next((entry for entry in known
                    if (entry.fields is None or field in entry.fields) and
                    (entry.sides is None or label in entry.sides) and
                    (entry.steps is None or step in entry.steps)), None)
        found.append((label, field, seen.get(field), wine.get(field), why))
    return found


def show(value):
    text = repr(value)
    return text if len(text) <= 160 else text[:157] + "..."


class Sides:
    """The programs of one row, each run in a thread of its own: the sides wait for their
    programs at once, not in turn. The Linux side keeps the main thread, where its
    accessibility bus connection lives."""

    def __init__(self, pool):
        self.pool = pool
        self.sides = []

    def start(self, makers):
        futures = [self.pool.submit(maker) for maker in makers[1:]]
        failures = []
        try:
            self.sides.append(makers[0]())
        except StartFailure as failure:
            failures.append(failure)
        for future in futures:
            try:
                self.sides.append(future.result())
            except StartFailure as failure:
                failures.append(failure)
        if failures:
            raise failures[0]

    def each(self, work):
        """work(side) for every side at once; the results in the sides' order."""
        futures = [self.pool.submit(work, side) for side in self.sides[1:]]
        first = work(self.sides[0])
        return [first] + [future.result() for future in futures]

    def close(self):
        for side in self.sides:
            side.close()


def started(side):
    side.started(lambda: wait_for(
        f"{side.label}: the main window active with the focus in the entry",
        lambda: side.state()[0]["focus"] == "vin"))
    return side


def run_row(steps, known, makers, pool, verbose):
    """Runs one row on every build; returns a list of (step, differences)."""
    sides = Sides(pool)
    try:
        sides.start([lambda maker=maker: started(maker()) for maker in makers])
        labels = [side.label for side in sides.sides]
        found = []
        readings = sides.each(settle)
        for step in ["(start)"] + steps:
            if step != "(start)":
                by_side = {side.label: reading for side, reading in zip(sides.sides, readings)}

                def step_and_settle(side):
                    perform(step, side, by_side[side.label][1])
                    return settle(side)
                readings = sides.each(step_and_settle)
            states = {label: normalise(state) for label, (state, _) in zip(labels, readings)}
            wine = states["wine"]
            diff = []
            for label in labels:
                if label == "wine":
                    continue
                reference = seen_in_page(states[label], wine) if label == "web" else wine
                diff += differences(step, label, states[label], reference, known)
            if verbose:
                for label in labels:
                    print(f"    {step}: {label} {show(states[label])}")
            if diff:
                found.append((step, diff))
        return found
    finally:
        sides.close()


def run_row_started(name, steps, known, makers, pool, verbose):
    """run_row, tried once more where the row could not start: a program that did not come up
    says nothing of the behaviour the row compares."""
    try:
        return run_row(steps, known, makers, pool, verbose)
    except StartFailure as failure:
        print(f"retry    {name}: could not start: {failure}")
    return run_row(steps, known, makers, pool, verbose)


def report(name, known, found, verbose):
    """Prints the row's outcome; returns 1 where a difference is not explained, else 0. Verbose,
    it prints the explained differences as well."""
    explained = {why for _, diff in found for *_, why in diff if why is not None}
    unexplained = any(why is None for _, diff in found for *_, why in diff)
    print(f"{'DIFFER' if unexplained else 'known' if explained else 'agree':8} {name}")
    for step, diff in found:
        for label, field, seen, wine, why in diff:
            if why is None or verbose:
                print(f"           after {step}: {field}: {label} {show(seen)}, "
                      f"wine {show(wine)}")
    for why in sorted(explained, key=lambda entry: entry.reason):
        print(f"           known ({why.kind}{sides_of(why)}): {why.reason}")
    for why in known:
        if why not in explained:
            print(f"           {'note' if why.kind == WINE else 'known, but not seen'} "
                  f"({why.kind}{sides_of(why)}): {why.reason}")
    return 1 if unexplained else 0


def sides_of(known):
    return "" if known.sides is None else ", " + "/".join(known.sides)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only", action="append",
                        help="run the rows whose name holds this text (given again: any of them)")
    parser.add_argument("--verbose", action="store_true", help="print the state after each step")
    parser.add_argument("--no-web", action="store_true", help="leave the web build out")
    args = parser.parse_args()
    rows = [row for row in SCENARIOS if not args.only or any(text in row[0] for text in args.only)]

    workdir = tempfile.mkdtemp(prefix="differential-")
    sessions = []
    wine_env = None
    browser = None
    unexplained = 0
    began = time.monotonic()
    pool = ThreadPoolExecutor(max_workers=2)
    try:
        linux_session = XSession(workdir)
        sessions.append(linux_session)
        wine_session = XSession(workdir)
        sessions.append(wine_session)
        wine_env = wine_environment(wine_session, workdir)
        makers = [lambda: LinuxSide(linux_session), lambda: WineSide(wine_session, wine_env)]
        if not args.no_web:
            browser = Browser(workdir)
            makers.append(lambda: WebSide(browser))
        start_failures = 0
        for index, (name, steps, known) in enumerate(rows):
            if start_failures == START_FAILURES_TO_STOP:
                print(f"differential: {start_failures} rows in a row could not start; "
                      f"the {len(rows) - index} after them are not run")
                unexplained += len(rows) - index
                break
            try:
                found = run_row_started(name, steps, known, makers, pool, args.verbose)
            except StartFailure as failure:
                print(f"NOSTART  {name}: could not start, twice: {failure}")
                unexplained += 1
                start_failures += 1
                continue
            except (RuntimeError, TimeoutError, OSError, ValueError,
                    WebDriverException) as failure:
                print(f"FAILED   {name}: {failure}")
                unexplained += 1
                start_failures = 0
                continue
            start_failures = 0
            unexplained += report(name, known, found, args.verbose)
    finally:
        pool.shutdown()
        if browser is not None:
            browser.close()
        if wine_env is not None:
            stop_wine(wine_env)
        for session in sessions:
            session.close()
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"differential: {len(rows)} rows, {unexplained} with unexplained differences, "
          f"{time.monotonic() - began:.0f} s")
    return 1 if unexplained else 0


if __name__ == "__main__":
    sys.exit(main())
