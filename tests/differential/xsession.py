"""An X display of its own for one program under test: Xvfb, Openbox with no key bindings (so
every key reaches the program, as on a desktop whose window manager leaves them alone), input
through xdotool as a person gives it, and a round trip through the program's own X connection."""

import os
import subprocess
import threading
import time

from Xlib import X, display as xdisplay, error as xerror, protocol
from Xlib.ext import record
from Xlib.protocol import rq

from controls import MAIN

# Openbox binds Alt+F4, Alt+Space and others in its stock configuration; this one binds nothing.
OPENBOX_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew></focus>
  <keyboard></keyboard>
</openbox_config>
"""

SCRIPT_LIB = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                          "scripts", "lib")


def _time_factor():
    """How many times longer than on an idle machine a wait may take here (scripts/lib/time-factor
    says how it is worked out)."""
    return float(subprocess.run([os.path.join(SCRIPT_LIB, "time-factor")], check=True,
                                capture_output=True, text=True).stdout)


TIME_FACTOR = _time_factor()


def fitted(seconds):
    """A bound of `seconds` on an idle machine, fitted to this one's load and cores."""
    return seconds * TIME_FACTOR


BOUND = fitted(20.0)  # seconds any condition may take to hold
REPEATS = 20  # the repeats a key held until it repeats is held for


class StartFailure(RuntimeError):
    """A program under test, or what it needs, did not come up: the row it was for could not
    start, and says nothing of the program's behaviour."""


def wait_for(what, condition, bound=BOUND, interval=0.02):
    """Polls `condition` until it returns something true, and returns that; fails after `bound`
    seconds."""
    deadline = time.monotonic() + bound
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out waiting for {what}")
        time.sleep(interval)


class ProgramUnderTest:
    """What both sides share: the program's process, its exit status, and its end."""

    def __init__(self, session, command, env):
        self.session = session
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.held = set()       # the keys and mouse buttons the row holds down now
        self.pressed_on = None  # the control the mouse was last pressed on
        self._window = None     # the main window's X window, once found

    def started(self, *waits):
        """Runs each wait for the program to come up; where one fails, ends the program and raises
        StartFailure, so that no program of a row that could not start stays on to confuse the
        rows after it."""
        try:
            for wait in waits:
                wait()
        except Exception as failure:
            self.close()
            raise StartFailure(str(failure)) from failure

    def x_window(self):
        """The main window's X window, or None while none is shown."""
        windows = self.session.windows_named(MAIN)
        return windows[0] if windows else None

    def handled(self):
        """Waits until the program has read the input the X server queued for it before: a
        round trip through its own X connection. The toolkit hands the events it read before
        the answer to the window in the same pass, before it takes the next question of the
        accessibility bus."""
        if self._window is None:
            self._window = self.x_window()
        if self._window is not None:
            self.session.round_trip(self._window)

    def frames(self, titles):
        """What the window manager reads of each dialog shown, by title."""
        return self.session.window_manager_views(titles)

    def exit_status(self):
        return self.process.poll()

    def wait_exit(self, bound):
        try:
            return self.process.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class XSession:
    def __init__(self, workdir):
        self._processes = []
        # The helper prints the display once its server takes connections, or ends having said
        # why it could not start one.
        server = subprocess.Popen([os.path.join(SCRIPT_LIB, "xvfb"), "800x600x24"],
                                  stdout=subprocess.PIPE, text=True)
        self._processes.append(server)
        self.name = server.stdout.readline().strip()
        if not self.name:
            self.close()
            raise StartFailure("no X server came up")
        self.env = dict(os.environ, DISPLAY=self.name)
        self.x = xdisplay.Display(self.name)
        # A key held down repeats once held past the server's repeat delay, and how long a step
        # holds one is up to the machine's load: a held Space pressed its button again after a
        # click had let it go, on a busy machine only. The page's keys never repeat (the
        # DevTools protocol sends one press), so neither do these: a held key is one press.
        self.x.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        self.x.sync()
        config = os.path.join(workdir, f"openbox-{self.name[1:]}.xml")
        with open(config, "w") as out:
            out.write(OPENBOX_CONFIG)
        self._start(["openbox", "--config-file", config])
        root = self.x.screen().root
        check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        wait_for("the window manager", lambda: root.get_full_property(check, X.AnyPropertyType))
        # Answers to a ping come back to the root window, with either of these masks.
        root.change_attributes(event_mask=X.SubstructureNotifyMask | X.StructureNotifyMask)
        self._protocols = self.x.intern_atom("WM_PROTOCOLS")
        self._ping = self.x.intern_atom("_NET_WM_PING")
        self._serial = 0

    def _start(self, command):
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self._processes.append(process)
        return process

    def close(self):
        for process in reversed(self._processes):
            process.terminate()
        for process in self._processes:
            try:
                process.wait(timeout=fitted(5))
            except subprocess.TimeoutExpired:
                process.kill()

    # Input, as a person gives it: to whatever window has the keyboard, at a point of the screen.
    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, stdout=subprocess.DEVNULL)

    def key(self, *keys):
        self.xdotool("key", "--delay", "15", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "15", text)

    def click(self, x, y, button=1, times=1):
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "--repeat", str(times),
                     "--delay", "80", str(button))

    def key_down(self, key):
        self.xdotool("keydown", key)

    def key_up(self, key):
        self.xdotool("keyup", key)

    def key_repeated(self, key, repeats=REPEATS):
        """Holds `key` until the X server has repeated it `repeats` times, then lets it go. The
        server repeats only for this: the display repeats no key otherwise."""
        presses = []
        begun = threading.Event()
        recorder = xdisplay.Display(self.name)
        context = recorder.record_create_context(0, [record.AllClients], [{
            "core_requests": (0, 0), "core_replies": (0, 0), "ext_requests": (0, 0, 0, 0),
            "ext_replies": (0, 0, 0, 0), "delivered_events": (0, 0),
            "device_events": (X.KeyPress, X.KeyPress), "errors": (0, 0),
            "client_started": False, "client_died": False}])

        def recorded(reply):
            if reply.category == record.StartOfData:
                begun.set()
            if reply.category != record.FromServer:
                return
            data = reply.data
            while data:
                event, data = rq.EventField(None).parse_binary_value(data, recorder.display,
                                                                      None, None)
                presses.append(event.detail)
        listening = threading.Thread(target=recorder.record_enable_context,
                                     args=(context, recorded), daemon=True)
        self.x.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOn)
        self.x.sync()
        listening.start()
        try:
            wait_for("the key recorder", begun.is_set)
            self.xdotool("keydown", key)
            try:
                wait_for(f"{key} repeated", lambda: len(presses) > repeats)
            finally:
                self.xdotool("keyup", key)
        finally:
            self.x.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
            self.x.record_disable_context(context)
            self.x.sync()
            listening.join(fitted(5))
            self.x.record_free_context(context)
            self.x.sync()
            recorder.close()

    def move(self, x, y):
        self.xdotool("mousemove", "--sync", str(x), str(y))

    def mouse_down(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", str(x), str(y), "mousedown", str(button))

    def mouse_up(self, button=1):
        self.xdotool("mouseup", str(button))

    def image(self, rect):
        """The pixels the X server shows in a rectangle of the screen, as bytes."""
        x, y, width, height = rect
        return self.x.screen().root.get_image(x, y, width, height, X.ZPixmap,
                                              0xffffffff).data

    def show_other_window(self):
        """Maps a window of another program (a plain X window, framed by the window manager), which
        takes the activation as a new window does; returns a function that ends it."""
        screen = self.x.screen()
        other = screen.root.create_window(500, 400, 200, 100, 0, screen.root_depth,
                                          background_pixel=screen.white_pixel)
        other.set_wm_name("Another program")
        other.map()
        self.x.sync()

        def end():
            other.destroy()
            self.x.sync()
        return end

    def windows_named(self, title):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               env=self.env, capture_output=True, text=True).stdout.split()
        return [int(w) for w in found]

    def window_manager_views(self, titles):
        """What a window manager reads of each shown window whose title is in `titles`, by title:
        its type (the first, the one it prefers), whether it stands for another window
        (transient), and its Motif hints (flags, functions, decorations). Read here, not by
        xdotool: a state is read many times a step."""
        views = {}

        def walk(window, depth):
            for child in window.query_tree().children:
                try:
                    if child.get_attributes().map_state != X.IsViewable:
                        continue
                    title = child.get_wm_name()
                    if title in titles and title not in views:
                        views[title] = self._window_manager_view(child)
                    elif depth < 2:  # a client within the window manager's frame
                        walk(child, depth + 1)
                except xerror.XError:
                    continue  # gone meanwhile
        walk(self.x.screen().root, 0)
        return views

    def _window_manager_view(self, x_window):
        def atoms(name):
            found = x_window.get_full_property(self.x.intern_atom(name), X.AnyPropertyType)
            return list(found.value) if found is not None else []
        kinds = atoms("_NET_WM_WINDOW_TYPE")
        return {"type": self.x.get_atom_name(kinds[0]) if kinds else None,
                "transient": bool(atoms("WM_TRANSIENT_FOR")),
                "motif": [hex(value) for value in atoms("_MOTIF_WM_HINTS")[:3]]}

    def popup_shown(self):
        """The (width, height) of a popup (a menu) on the screen, or None: a mapped window that
        the window manager does not frame, larger than the toolkit's one-pixel helper windows."""
        for window in self.x.screen().root.query_tree().children:
            try:
                attributes = window.get_attributes()
                if attributes.map_state == X.IsViewable and attributes.override_redirect:
                    geometry = window.get_geometry()
                    if geometry.width > 1 and geometry.height > 1:
                        return geometry.width, geometry.height
            except xerror.XError:
                continue  # gone meanwhile
        return None

    def pointer_grabbed(self):
        """Whether a program holds the pointer (a held button, or a grab of its own): a grab of
        ours is refused then. Where it is not, ours is let go at once."""
        root = self.x.screen().root
        status = root.grab_pointer(False, 0, X.GrabModeAsync, X.GrabModeAsync, X.NONE, X.NONE,
                                   X.CurrentTime)
        if status == X.GrabSuccess:
            self.x.ungrab_pointer(X.CurrentTime)
            self.x.sync()
        return status == X.AlreadyGrabbed

    def round_trip(self, window, within=fitted(5.0)):
        """Sends the window the window manager's ping and waits for its answer: once it comes,
        the program has read every input event the server queued for it before. False where the
        window is gone or does not answer in time."""
        self._serial += 1
        serial = self._serial
        try:
            target = self.x.create_resource_object("window", window)
            event = protocol.event.ClientMessage(
                window=target, client_type=self._protocols,
                data=(32, [self._ping, serial, window, 0, 0]))
            caught = xerror.CatchError()
            target.send_event(event, event_mask=0, onerror=caught)
            self.x.sync()
        except xerror.XError:
            return False
        if caught.get_error() is not None:
            return False
        deadline = time.monotonic() + within
        while time.monotonic() < deadline:
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type == X.ClientMessage and event.client_type == self._protocols and \
                        event.data[1][0] == self._ping and event.data[1][1] == serial:
                    return True
            time.sleep(0.002)
        return False
