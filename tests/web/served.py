"""What the web tests need to serve files as a web server would: a folder on a free port of
127.0.0.1, and bounds on waits that grow with the machine's load."""

import functools
import http.server
import pathlib
import subprocess
import threading

TIME_FACTOR = pathlib.Path(__file__).resolve().parents[2] / "scripts/lib/time-factor"


def wait_seconds(seconds):
    """`seconds` on an idle machine, as many times longer as scripts/lib/time-factor says."""
    factor = subprocess.run([str(TIME_FACTOR)], stdout=subprocess.PIPE, text=True, check=True)
    return seconds * float(factor.stdout)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class LocalServer:
    """A folder served over HTTP on 127.0.0.1, from a free port, until stop()."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=str(folder))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return f"http://127.0.0.1:{self.server.server_port}/{path}"

    def stop(self):
        """Stops serving and closes the port: a request then finds nothing there."""
        if self.thread.is_alive():
            self.server.shutdown()
            self.thread.join()
        self.server.server_close()
