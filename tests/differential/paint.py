"""What is painted where a person would notice: whether the entry's caret blinks, whether its
caret and selection stay drawn while another window is active. Read from the screen's pixels,
the same way on every side: through the X server for the native builds, from the browser's
screenshot of the page for the web build."""

import os
import sys
import time

from xsession import fitted

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "web"))
from browser import pixels_of_png  # noqa: E402

# The platform blinks the caret every half second: a blink shows within two periods.
BLINK_BOUND = fitted(1.2)
# Pixels of the selection's highlight (a strong blue on every build) that make a selection seen.
HIGHLIGHT_PIXELS = 8


def pixels_of_x(data):
    """The RGB pixels of an X image of depth 24 (blue, green, red, unused)."""
    return [(data[i + 2], data[i + 1], data[i]) for i in range(0, len(data), 4)]


def pixels(side, rect):
    """The RGB pixels a side shows in a rectangle of its screen."""
    if hasattr(side, "screenshot"):
        return pixels_of_png(side.screenshot(rect))
    return pixels_of_x(side.session.image(rect))


def highlighted(pixels):
    return sum(1 for r, g, b in pixels if b > 100 and b > r + 80 and b > g + 40) >= \
        HIGHLIGHT_PIXELS


def dark(pixels):
    return sum(1 for r, g, b in pixels if max(r, g, b) < 90)


def look(side, rect):
    """How the entry is painted while its window is active: whether the caret blinks, and
    whether a selection is drawn. Where it blinks, keeps the frame with the caret off, against
    which a later look tells whether the caret is drawn."""
    first = pixels(side, rect)
    started = time.monotonic()
    other = None
    while time.monotonic() - started < BLINK_BOUND:
        time.sleep(0.05)
        other = pixels(side, rect)
        if other != first:
            break
    blinks = other is not None and other != first
    if blinks:
        side.caret_off = min(first, other, key=dark)
    return {"caret": "blinks" if blinks else "steady", "selection": highlighted(first)}


def look_active(side, rect):
    """look, remembering whether a selection was seen: a later look_away compares with it."""
    seen = look(side, rect)
    side.selection_seen = seen["selection"]
    return seen


def look_away(side, rect):
    """How the entry is painted while another window is active: the caret "hidden" (the frame
    with the caret off, from a look before), "blinks", or "drawn"; and whether a selection is
    drawn (the caret not judged, None, where a look before saw a selection)."""
    seen = look(side, rect)
    if getattr(side, "selection_seen", False):
        seen["caret"] = None  # a selection hidden changes the frame too: the caret is not judged
    elif seen["caret"] == "steady":
        caret_off = getattr(side, "caret_off", None)
        seen["caret"] = "hidden" if caret_off == pixels(side, rect) else "drawn"
    return seen
