"""The scenarios both builds go through, step by step, as a person would use the window.

Columns of each row:
  name     what the row shows
  steps    the input, in order; after each step both builds must show the same state
  known    the differences that are known, each Known(kind, fields, reason); a difference in a
           field listed (or in any field, for ANY) is explained by it. Kind LAYER is a difference
           of our dialog layer from the platform that is still to be mended; kind WINE a place
           where Wine itself is known to differ from the platform, so the row cannot judge us.

A step is one of:
  "type TEXT"       xdotool types TEXT into whatever has the keyboard
  "key KEY..."      xdotool presses each key in turn (xdotool's names: Tab, shift+Tab, alt+m)
  "click NAME"      a click at the centre of a control, from the state last read: vin, decode,
                    exit, results, label, logo, ok, menu (the menu bar's "Menu"), menu.about,
                    menu.quit; "click NAME end" clicks 4 pixels inside its right edge
  "click line N"    a click on the Nth line shown in the list, from 0
  "rclick ...", "dclick ..."  the same with the right button, or a double click
  "decode VIN"      End, Shift+Home, type VIN, Enter: replaces the entry's text, decodes it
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
ANY = None


class Known(NamedTuple):
    kind: str
    fields: Optional[tuple]
    reason: str


# Where Wine itself is in doubt.
ARROWS = Known(WINE, ("focus",), "under Wine the arrow keys move the focus onto static controls "
                                 "as well; not confirmed for the platform")

LIST_UNSELECTED = Known(WINE, ("selected",),
                        "with nothing selected, Wine's list takes the first End or Page Down to "
                        "line 0; the platform's End selects the last line, Page Down a page on")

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
    ("Alt+F4 ends the program", ["key alt+F4"], []),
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
    ("the entry: Delete with Ctrl and with Shift",
     ["type abcdef", "key Home Right", "key ctrl+Delete", "type bcd", "key Left",
      "key shift+Delete", "key ctrl+shift+Delete"], []),
    ("the entry: undo and undo again",
     ["type abc", "key BackSpace BackSpace", "key ctrl+z", "type xy", "key Left", "type z",
      "key ctrl+z", "key ctrl+z"], []),
    ("the entry: a double click selects a word and the blank after it",
     ["type abcdefgh ij", "dclick vin"], []),
    ("the entry: Ctrl+Backspace and Ctrl+A",
     ["type ab cd", "key ctrl+BackSpace", "key ctrl+a", "type x"],
     [Known(WINE, ("entry", "selection"),
            "Wine's entry does nothing with Ctrl+Backspace and Ctrl+A; current versions of the "
            "platform select all with Ctrl+A, and people expect both")]),
    ("the list: Left and Right act as Up and Down",
     ["decode rm23n0a123456", "click line 2", "key Right", "key Right", "key Left"], []),
    ("the list: End with nothing selected", ["decode rm23n0a123456", "key Tab Tab Tab", "key End"],
     [LIST_UNSELECTED]),
    ("the list: Page Down with nothing selected",
     ["decode rm23n0a123456", "key Tab Tab Tab", "key Page_Down"], [LIST_UNSELECTED]),
    ("the list: Down after a decode above the selected line",
     ["decode rm23n0a123456", "click line 2", "click vin end", "key Return", "key Tab Tab Tab",
      "key Down"],
     [Known(WINE, ("selected",),
            "lines inserted above the selected line leave Wine's caret behind, so Down lands "
            "off; in the platform's single-selection list the caret is the selected line")]),
]
