"""The names the harness gives the dialogs and controls both builds show, one home for each."""

MAIN = "Fendral VIN Decoder!"
ABOUT = "About"

# Control identifier -> name, for each dialog, as the resources number them.
CONTROL_NAMES = {
    MAIN: {102: "vin", 103: "decode", 101: "frame", 104: "label", 105: "exit", 106: "results",
           107: "logo"},
    ABOUT: {1: "ok", 101: "version", 105: "logo", 104: "author", 102: "frame", 106: "product",
            107: "comments", 108: "date"},
}
DIALOG_NAMES = {MAIN: "main", ABOUT: "about"}


def empty_state():
    """The observable state of a build with no dialog open; each reader fills in what it sees.
    dialogs: the open dialogs' titles; active: the active one's; focus: the control (or "main",
    "about" for a dialog itself) with the keyboard focus; menu: "closed", "bar", "popup" (one
    of the dialog manager's: the menu bar's, the entry's, the system menu) or "other" (one that
    is not, such as the toolkit's own); entry, selection: the entry's text and its selection
    [start, end]; enabled: each push button's enabled state; default: the push button showing
    the default border; lines, selected: the list's lines and its selected line (-1 for none);
    top: the first line shown; caret: the line with the focus rectangle (None unless the list
    has the focus); pushed: the push button drawn pushed in; capture: the control that holds
    the mouse; frames: what the window manager reads of each dialog shown, by title (its type,
    whether it is transient, its Motif hints)."""
    return {"dialogs": [], "active": None, "focus": None, "menu": "closed", "entry": None,
            "selection": None, "enabled": {}, "default": None, "pushed": None, "capture": None,
            "lines": None, "selected": None, "top": None, "caret": None, "frames": {}}
