"""The scenarios both builds go through, step by step, as a person would use the window.

Columns of each row:
  name     what the row shows
  steps    the input, in order; after each step both builds must show the same state
  known    the differences that are known, each Known(kind, fields, reason); a difference in a
           field listed (or in any field, for ANY) is explained by it. Kind LAYER is a difference
           of our dialog layer from the platform that is still to be mended; kind WINE a place
           where Wine itself is known to differ from the platform, so the row cannot judge us;
           kind PENDING a difference whose mend is under way, named by what it mends; kind
           BROWSER a key or gesture the browser keeps for itself.

A step is one of:
  "type TEXT"       xdotool types TEXT into whatever has the keyboard
  "key KEY..."      xdotool presses each key in turn (xdotool's names: Tab, shift+Tab, alt+m)
  "click NAME"      a click at the centre of a control, from the state last read: vin, decode,
                    exit, results, label, logo, ok, menu (the menu bar's "Menu"), menu.about,
                    menu.quit; "click NAME end" clicks 4 pixels inside its right edge
  "click line N"    a click on the Nth line shown in the list, from 0
  "rclick ...", "mclick ...", "dclick ..."  the same with the right or the middle button, or a
                    double click
  "decode VIN"      End, Shift+Home, type VIN, Enter: replaces the entry's text, decodes it
  "press WHERE", "move WHERE", "release"
                    the left mouse button pressed at a place (as for "click"), the mouse moved
                    with it held, the button let go
  "keydown KEY", "keyup KEY"  a key pressed and held, a held key let go
  "repeat KEY"      a key held until the keyboard has repeated it twenty times, then let go
  "wheel WHERE up", "wheel WHERE down"  one notch of the wheel with the mouse at a place
  "look"            reads the entry's pixels: whether its caret blinks, whether a selection is
                    drawn ("look away": the same while another program's window is active)
  "hold WHERE"      the left button held at a place until the list has scrolled to its end (or
                    for a bound), then let go
  "drag WHERE"      the held left button moved to a place and held there until the list has
                    scrolled to its end (or for a bound)
  "tap WHERE"       a finger's tap in the page, which is a touch screen from then on (its targets
                    must be 24 pixels at least); a click on the desktop
  "compose WORD..." a keyboard that composes: it shows each WORD in turn, then commits the last;
                    on the desktop the last is typed
WHERE is a control's name as above, "line N", or a part of the list's scroll bar: results.up,
results.down (its arrows), results.track (the track above the lower arrow), results.thumb (the
thumb while at the top); results.below is 8 pixels below the list.
"""

from typing import NamedTuple, Optional

# Twenty real-shaped VINs of different makes, series, years and plants.
TWENTY_VINS = [
    "rm23n0a123456", "jh23j0b100001", "bh23v9a100002", "wm21h8d100003", "rr23l1g100004",
    "ph29j2r100005", "cl41k3c100006", "ys23u4e100007", "dn23d0a100008", "vl29e1b100009",
    "bs23g2f100010", "ll41j3c100011", "rp23v4a100012", "wl21f9d100013", "jh23v0b100014",
    "pm23g1e100015", "dh41l8c100016", "vh29n3r100017", "bp23r0a100018", "cb41t4c100019",
]

LAYER = "layer"
WINE = "wine"
PENDING = "pending"
BROWSER = "browser"
ANY = None


class Known(NamedTuple):
    kind: str
    fields: Optional[tuple]
    reason: str
    sides: Optional[tuple] = None  # the sides it explains ("linux", "web"); None for both
    steps: Optional[tuple] = None  # the steps after which it explains; None for any


# Three decodes: more lines than the list shows, so that it has a scroll bar.
THREE_DECODES = [f"decode {vin}" for vin in TWENTY_VINS[:3]]

# Where Wine itself is in doubt.
ARROWS = Known(WINE, ("focus",), "under Wine the arrow keys move the focus onto static controls "
                                 "as well; not confirmed for the platform")
ALT_F4 = Known(BROWSER, None, "the browser keeps Alt+F4 (it closes the browser's window): the "
                             "page never sees it", ("web",))
WINE_CTRL_KEYS = Known(WINE, ("entry", "selection"),
                       "Wine's entry ignores Ctrl+A and Ctrl+Backspace; ours selects all and "
                       "deletes the word before the caret, as current versions of the platform "
                       "and people expect")

# The sides a difference is known on.
LINUX, WEB, BOTH = ("linux",), ("web",), ("linux", "web")
LIST_AFTER_DECODE = Known(WINE, ("selected", "top", "caret"),
                          "lines inserted above the selected line leave Wine's caret behind, so "
                          "Down lands off; in the platform's single-selection list the caret is "
                          "the selected line", BOTH)
# Where the browser, or what the harness can do with it, differs.
NO_CARET_OVER_SELECTION = Known(BROWSER, ("paint",), "the browser's entry draws no caret while "
                                                     "text is selected", WEB, ("look",))
PAGE_INACTIVE = Known(BROWSER, ("paint",), "the headless browser draws no new frames of a page "
                                           "behind another tab: the page's look there is not "
                                           "read", WEB, ("look away",))
FIRST_TAP_KEEPS_SELECTION = Known(BROWSER, ("entry", "selection"),
                                  "on a touch screen the tap that brings up the keyboard leaves "
                                  "the entry's selected text selected, so that what is typed "
                                  "replaces it: a phone shows no caret by which to see where a "
                                  "tap put it, and the platform's click would put it mid-prompt",
                                  WEB)
LIST_NOTHING_SELECTED = Known(WINE, ("selected", "caret"),
                              "under Wine the first End or Page Down with nothing selected "
                              "selects line 0; the platform's list box moves its caret line "
                              "from line 0 to the last line, or a page down", BOTH)

SCENARIOS = [
    ("start", [], []),
    ("type in lower case, then decode with Enter", ["type rm23n0a123456", "key Return"], []),
    ("deleting the last character disables Decode!",
     ["type r", "key BackSpace", "key Return"], []),
    ("Shift+Home on the selected prompt, then typing",
     ["key shift+Home", "type rm", "key shift+Home", "type x"], []),
    ("the entry takes 25 characters", ["type abcdefghijklmnopqrstuvwxyz", "key Return"], []),
    ("Tab all the way round, Decode! disabled",
     ["key Tab", "key Tab", "key Tab", "key Tab"], []),
    ("Tab all the way round, Decode! enabled",
     ["type x", "key Tab", "key Tab", "key Tab", "key Tab"], []),
    ("Shift+Tab all the way round",
     ["type x", "key shift+Tab", "key shift+Tab", "key shift+Tab", "key shift+Tab"], []),
    ("Enter on the entry, on Decode! and on the list",
     ["type rm23n0", "key Return", "key Tab", "key Return", "key Tab", "key Tab", "key Return"],
     []),
    ("Enter on Exit", ["key Tab", "key Return"], []),
    ("Space on the entry, on Decode! and on the list",
     ["type rm23n0", "key space", "key Tab", "key space", "key Tab", "key Tab", "key space"],
     []),
    ("Space on Exit", ["key Tab", "key space"], []),
    # A click inside the entry's text places the caret by the font's widths, which differ between
    # the two builds; a click past the end places it at the end in both.
    ("clicks on the list, the entry, the label, the icon and Decode!",
     ["click results", "click vin end", "type rm", "click label", "click logo",
      "click decode"], []),
    ("a click on Exit", ["click exit"], []),
    ("the menu by keyboard, then Escape twice",
     ["key alt+m", "key Escape", "key Escape", "type a"], []),
    ("the menu by mouse, then a click on the list", ["click menu", "click results"], []),
    ("the menu by mouse, then a click on Exit", ["click menu", "click exit"], []),
    ("About by keyboard: Escape leaves it open, Enter closes it",
     ["key alt+m", "key a", "key Escape", "key Return", "type a"],
     []),
    ("About by mouse, OK by mouse",
     ["click menu", "click menu.about", "click ok", "type a"], []),
    ("About: Space presses OK", ["key alt+m", "key a", "key space"],
     []),
    ("About: a click on the main window leaves the keyboard with About",
     ["key alt+m", "key a", "click vin", "type a", "key Return"],
     []),
    ("Quit by keyboard", ["key alt+m", "key q"], []),
    ("Quit by mouse", ["click menu", "click menu.quit"], []),
    ("Escape ends the program", ["key Escape"], []),
    ("Alt+F4 ends the program", ["key alt+F4"], [ALT_F4]),
    ("Alt with a letter types nothing", ["key alt+d", "key alt+x", "key alt+1", "key alt+e"],
     []),
    ("F10 and Alt alone enter menu mode",
     ["key F10", "key Escape", "key alt", "key Escape", "type a"], []),
    ("Ctrl+Enter presses the default button", ["type rm23n0", "key ctrl+Return"], []),
    ("the arrow keys from Exit", ["key Tab", "key Down", "key Down", "key Up"], []),
    ("the arrow keys from Decode!", ["type x", "key Tab", "key Down", "key Down", "key Up"],
     [ARROWS]),
    ("editing keys in the entry",
     ["type rm23n0", "key Left Left", "key BackSpace", "key Delete", "key Home", "key End",
      "key shift+Left shift+Left", "type x", "key ctrl+z"], []),
    ("copy and paste in the entry",
     ["type rm23", "key End shift+Home", "key ctrl+c", "key End", "key ctrl+v",
      "key shift+Home", "key ctrl+x", "key ctrl+v", "key ctrl+v"], []),
    ("the list by keyboard", ["decode rm23n0a123456", "decode jh23j0b100001", "key Tab Tab",
                              "key Tab", "key Down", "key Down", "key End", "key Home",
                              "key Page_Down", "key space", "key Up"], []),
    ("a double click on a list line does nothing but select it",
     ["decode rm23n0a123456", "dclick line 3"], []),
    ("a click on the disabled Decode!", ["click decode", "key Return"], []),
    ("a right click on the entry shows its menu; Escape closes it",
     ["rclick vin", "key Escape", "type a"], []),
    ("the entry's menu: Select All, then typing", ["type rm23", "rclick vin", "key a", "type x"],
     []),
    ("twenty decodes and a click on a list line",
     [f"decode {vin}" for vin in TWENTY_VINS] + ["click line 2"], []),
    # Held buttons: the mouse keeps a button until it is let go, a press let go off the button
    # gives no command, and a held Space keeps the mouse as well.
    ("a press on Exit let go off it, then Enter decodes",
     ["type rm23n0a123456", "press exit", "move label", "release", "key Return"],
     []),
    ("a press on Decode! moved off and back on, then let go, decodes",
     ["type rm23n0a123456", "press decode", "move label", "move decode", "release"], []),
    ("Space held on Decode!, a click on Exit, then Space let go",
     ["type rm23n0a123456", "key Tab", "keydown space", "click exit", "keyup space"], []),
    # Scrolling the list; the focus stays in the entry throughout.
    ("the wheel over the list", THREE_DECODES + ["wheel results down", "wheel results down",
                                                 "wheel results up", "type a"], []),
    ("the scroll bar's arrows", THREE_DECODES + ["click results.down", "click results.down",
                                                 "click results.up", "type a"], []),
    ("the scroll bar's track", THREE_DECODES + ["click results.track", "type a"],
     []),
    ("the scroll bar's thumb dragged",
     THREE_DECODES + ["press results.thumb", "move results.track", "release", "type a"],
     []),
    ("a scroll arrow held repeats", THREE_DECODES + ["hold results.down", "type a"],
     []),
    # The entry's editing keys with modifiers, and its single-step undo.
    ("Ctrl+Delete and Shift+Delete",
     ["type rm23n0a", "key Left Left Left", "key ctrl+Delete", "key shift+Delete",
      "key shift+Delete"], []),
    ("Shift+Backspace", ["type rm23n0a", "key Left", "key shift+BackSpace"], []),
    ("Ctrl+Backspace", ["type rm23 n0a", "key ctrl+BackSpace"], [WINE_CTRL_KEYS]),
    ("Ctrl+A, then typing", ["type rm23", "key Left", "key ctrl+a", "type x"], [WINE_CTRL_KEYS]),
    ("undo twice", ["type rm23", "key BackSpace", "key ctrl+z", "key ctrl+z"], []),
    ("undo after typing over a selection",
     ["type rm23", "key shift+Left shift+Left", "type x", "key ctrl+z", "key ctrl+z"],
     []),
    # Menus by keyboard.
    ("the Menu key shows the entry's menu; Escape closes it",
     ["type rm23", "key Menu", "key Escape", "type a"], []),
    ("the Menu key's menu: Select All, then typing", ["type rm23", "key Menu", "key a", "type x"],
     []),
    ("Alt+Space opens the system menu; Escape closes it",
     ["type rm23", "key alt+space", "key Escape", "type a"], []),
    ("Alt+Shift+Space opens the system menu as Alt+Space does",
     ["type rm23", "key alt+shift+space", "key Escape", "type a"], []),
    ("the system menu's Close ends the program as Escape does",
     ["type rm23", "key alt+space", "key c"], []),
    ("the system menu: Escape, then Escape leaves menu mode",
     ["key alt+space", "key Down", "key Escape", "key Escape", "type a"], []),
    ("About has no system menu: Alt+Space opens none",
     ["key alt+m", "key a", "key alt+space", "key Return", "type a"], []),
    ("About: a click on the main window's list, then Enter closes About",
     ["key alt+m", "key a", "click results", "key Return", "type a"], []),
    # What is painted: the caret blinks while the window is active; the caret and the
    # selection are hidden while another window is.
    ("the caret blinks; hidden while another window is active",
     ["type rm23", "look", "look away"], [PAGE_INACTIVE]),
    ("the selection hidden while another window is active", ["look", "look away"],
     [NO_CARET_OVER_SELECTION, PAGE_INACTIVE]),
    # The list's keys.
    ("the list's Left and Right", ["decode rm23n0a123456", "key Tab Tab Tab", "key Down",
                                   "key Right", "key Right", "key Left"], []),
    ("End in the list with nothing selected", ["decode rm23n0a123456", "key Tab Tab Tab",
                                               "key End"], [LIST_NOTHING_SELECTED]),
    ("Page Down in the list with nothing selected",
     ["decode rm23n0a123456", "key Tab Tab Tab", "key Page_Down"], [LIST_NOTHING_SELECTED]),
    ("Down in the list after a second decode",
     ["decode rm23n0a123456", "key Tab Tab Tab", "key Down", "key Down", "key Tab",
      "decode jh23j0b100001", "key Tab Tab Tab", "key Down"], [LIST_AFTER_DECODE]),
    ("the entry: a double click selects a word and the blank after it",
     ["type abcdefgh ij", "dclick vin"], []),
    # The page's other input: a finger, a composing keyboard.
    ("a tap on Decode! on a touch screen",
     ["type rm23n0a123456", "tap decode", "tap results", "tap vin end", "type x"], []),
    ("a tap into the selected prompt on a touch screen, then typing",
     ["tap vin", "type rm"], [FIRST_TAP_KEEPS_SELECTION]),
    ("a composing keyboard's words are taken once, when committed",
     ["compose r rm rm2 rm23", "compose n n0 n0a", "key Return"], []),
    ("a drag-selection held below the list scrolls it",
     THREE_DECODES + ["press line 0", "drag results.below", "release", "type a"], []),
    ("the list: Down after a decode above the selected line",
     ["decode rm23n0a123456", "click line 2", "click vin end", "key Return", "key Tab Tab Tab",
      "key Down"],
     [Known(WINE, ("selected", "caret", "top"),
            "lines inserted above the selected line leave Wine's caret behind, so Down lands "
            "off; in the platform's single-selection list the caret is the selected line")]),
    # Paths where the keys, the wheel and the other buttons are easily taken otherwise.
    ("Space held on Decode! until it repeats decodes once, when let go",
     ["type rm23n0a123456", "key Tab", "repeat space", "type a"], []),
    ("Ctrl+Left and Ctrl+Right stop after a hyphen",
     ["type ab cd-ef.gh  ij", "key ctrl+Left", "key ctrl+Left", "key ctrl+Left", "key ctrl+Left",
      "key ctrl+Right", "key ctrl+Right", "key ctrl+Right", "key ctrl+Right", "key ctrl+Left",
      "type x"], []),
    ("the wheel away from the focused list scrolls nothing",
     THREE_DECODES + ["key shift+Tab", "wheel vin down", "wheel label down", "wheel exit down",
                      "wheel logo down", "wheel results down", "type a"],
     [Known(BROWSER, ("caret",), "the page holds only the lines in view: its caret line, scrolled "
                                 "out of view, cannot be read", WEB,
            ("wheel results down", "type a"))]),
    ("Ctrl+Tab and Ctrl+Shift+Tab move the focus as Tab does",
     ["type x", "key ctrl+Tab", "key ctrl+Tab", "key ctrl+shift+Tab", "key ctrl+shift+Tab"],
     [Known(BROWSER, None, "the browser keeps Ctrl+Tab and Ctrl+Shift+Tab (they move between its "
                           "tabs): the page never sees them", WEB)]),
    ("Ctrl+Shift+Z undoes as Ctrl+Z does",
     ["type rm23", "key BackSpace", "key ctrl+shift+z", "key ctrl+shift+z"], []),
    ("About opened over a full list, then closed",
     THREE_DECODES + ["key alt+m", "key a", "key Return", "type a"],
     [Known(BROWSER, ("lines", "selected"), "while the modal About box is open the browser's "
                                           "accessibility tree holds only that box: the list's "
                                           "lines behind it cannot be read", WEB, ("key a",))]),
    ("a right click on Menu, then a letter", ["type rm23", "rclick menu", "type a"], []),
    ("a middle click on Menu and on the entry does nothing",
     ["type rm23", "mclick menu", "key shift+Home", "mclick vin end", "type x"],
     [Known(WINE, ("entry", "selection"), "Wine's entry pastes on a middle click, as X programs "
                                          "do, when it has the selection; the platform's entry "
                                          "does nothing with the middle button", BOTH,
            ("mclick vin end", "type x"))]),
]
