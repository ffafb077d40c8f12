"""The Windows build under Wine, read from outside the process by tests/wine/window_probe.cpp
through the platform's own calls and messages."""

import json
import os
import subprocess

from controls import CONTROL_NAMES, DIALOG_NAMES, MAIN, empty_state
from xsession import BOUND, ProgramUnderTest, fitted, wait_for

HANDLED_BOUND = fitted(5.0)  # seconds the program may take to handle a step's input

PROGRAM = "build/windows/bin/fendral-vin-decoder.exe"
PROBE = "build/windows/bin/wine_window_probe.exe"


def wine_environment(session, workdir):
    """A private prefix, made once for the run on the session's display: Wine's desktop process
    keeps the display that it started with."""
    env = dict(session.env, WINEPREFIX=os.path.join(workdir, "prefix"), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    subprocess.run(["wineboot", "-i"], env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=fitted(120))
    return env


def stop_wine(env):
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)


def box(left, top, right, bottom):
    return (left, top, right - left, bottom - top)


class WineSide(ProgramUnderTest):
    label = "wine"

    def __init__(self, session, env):
        super().__init__(session, ["wine", PROGRAM], env)
        self.env = env
        self.probe = None
        # The probe gives up after BOUND itself; the margin is for Wine's own start.
        self.started(lambda: subprocess.run(["wine", PROBE, "wait", MAIN, str(int(BOUND))],
                                            env=env, check=True, stdout=subprocess.DEVNULL,
                                            timeout=BOUND + fitted(30)),
                     lambda: wait_for("the main window", self.x_window))
        self.probe = subprocess.Popen(["wine", PROBE, "serve", MAIN], env=env, text=True,
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL)

    def close(self):
        if self.probe is not None and self.probe.poll() is None:
            self.probe.stdin.close()
            try:
                self.probe.wait(timeout=fitted(5))
            except subprocess.TimeoutExpired:
                self.probe.kill()
        super().close()

    def ask(self, line):
        self.probe.stdin.write(line + "\n")
        self.probe.stdin.flush()
        return json.loads(self.probe.stdout.readline())

    def raw(self):
        return self.ask("state")

    def handled(self):
        """Waits until the program has handled the input the X server queued for it before.
        Wine answers the round trip once it has turned the X events before it into the
        platform's input, which the program's message loop then takes in turn: the probe waits
        for that (where it does not come within the bound, the state read next shows the
        program as it is). Meanwhile the probe's own questions go ahead of that input."""
        super().handled()
        self.ask(f"handled {int(HANDLED_BOUND * 1000)}")

    @staticmethod
    def window_name(ref):
        """The name of a dialog or control the probe refers to; a menu's window by its class."""
        if ref is None:
            return None
        if "dialog" not in ref:
            return "menu"
        if not ref["id"]:
            return DIALOG_NAMES.get(ref["dialog"], ref["dialog"])
        return CONTROL_NAMES.get(ref["dialog"], {}).get(ref["id"])

    def state(self):
        raw = self.raw()
        state = empty_state()
        rects = {}
        for dialog in raw["dialogs"]:
            title = dialog["title"]
            state["dialogs"].append(title)
            names = CONTROL_NAMES.get(title, {})
            for control in dialog["controls"]:
                name = names.get(control["id"])
                if name is None:
                    continue
                rects[name] = box(*control["rect"])
                if control["class"].lower() == "button":
                    state["enabled"][name] = control["enabled"]
                    if control["default"] and title == raw.get("active"):
                        state["default"] = name
                    if control["pushed"]:
                        state["pushed"] = name
                elif control["class"].lower() == "edit":
                    state["entry"] = control["text"]
                    state["selection"] = sorted(control["sel"])
                elif control["class"].lower() == "listbox":
                    state["lines"] = control["lines"]
                    state["selected"] = control["cursel"]
                    state["top"] = control["top"]
                    state["caret"] = control["caret"]
                    left, top, right, bottom = control["rect"]
                    height = control["itemHeight"]
                    visible = min(len(control["lines"]) - control["top"],
                                  max(1, (bottom - top - 2) // max(height, 1)))
                    rects["lines"] = [(left + 1, top + 1 + i * height, right - left - 20, height)
                                      for i in range(visible)]
            if title == MAIN:
                left, top, right, _ = dialog["client"]
                menu_height = raw.get("menuHeight", 19)
                rects["menu"] = (left + 2, top - menu_height, 30, menu_height)
        state["focus"] = self.window_name(raw.get("focus"))
        state["capture"] = self.window_name(raw.get("capture"))
        state["active"] = raw.get("active") or None
        if raw.get("popups"):
            state["menu"] = "popup"
            # The popup lists About..., a separator and Quit: an item's height is what is left of
            # the popup's height, less its border of 3 and the separator's 9, halved.
            left, top, right, bottom = raw["popups"][0]
            item = (bottom - top - 6 - 9) // 2
            rects["menu.about"] = (left + 3, top + 3, right - left - 6, item)
            rects["menu.quit"] = (left + 3, bottom - 3 - item, right - left - 6, item)
        elif raw.get("inMenuMode"):
            state["menu"] = "bar"
        state["frames"] = self.frames(state["dialogs"])
        return state, rects
