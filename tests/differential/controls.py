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
PUSH_BUTTONS = ("decode", "exit", "ok")
