"""Headless Chromium from Debian, driven through its chromedriver, as the web tests, the
differential harness and the benchmarks start it: a fresh profile each time, nothing fetched,
downloads into a folder.

Chromium runs in its sandbox wherever the machine allows one: in user namespaces where the
kernel gives them to an ordinary user, else through its setuid helper (Debian's
chromium-sandbox, which `scripts/setup web` installs). Only as root does it run without one,
as Chromium refuses its sandbox to root. Where it still cannot start, BrowserUnavailable says
why and what to do."""

import os
import pathlib
import shutil
import struct
import subprocess
import tempfile
import zlib

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.remote.remote_connection import RemoteConnection

from served import wait_seconds

# How long one command to the browser may take before the test fails: longer than any wait a
# test makes inside one (list_view_test's long script waits), so that only a browser that has
# stopped answering runs into it. Without it a command waits for its answer for ever.
COMMAND_SECONDS = wait_seconds(300)

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# Where Chromium looks for its setuid sandbox helper.
SETUID_SANDBOX = pathlib.Path("/usr/lib/chromium/chrome-sandbox")
# The tail of Chromium's own output that a failure to start quotes.
QUOTED_LOG_LINES = 12


class BrowserUnavailable(RuntimeError):
    """Chromium did not start; the message says why, as far as it can be told, and what to do."""


def _user_namespaces_allowed():
    """Whether this process may make a user namespace, as Chromium's own sandbox does."""
    try:
        return subprocess.run(["unshare", "--user", "true"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        return False


def _why_no_sandbox():
    """Why Chromium can have no sandbox here, and what to do, or None where one should work."""
    if _user_namespaces_allowed():
        return None
    refused = ("this system refuses user namespaces to an ordinary user (as a chroot, many "
               "containers and hardened kernels do), so Chromium needs its setuid sandbox helper")
    try:
        helper = SETUID_SANDBOX.stat()
    except FileNotFoundError:
        return f"{refused}, and {SETUID_SANDBOX} is not installed: `scripts/setup web` installs it"
    if helper.st_uid != 0 or not helper.st_mode & 0o4000:
        return (f"{refused}, and {SETUID_SANDBOX} is not setuid root: reinstall it (its package, "
                f"as `dpkg -S {SETUID_SANDBOX}` names it)")
    return (f"{refused}, and {SETUID_SANDBOX} cannot gain root here (a file system mounted "
            "nosuid, or a process that may not gain privileges): run the tests where user "
            "namespaces are allowed, or as root, where Chromium runs without a sandbox")


def start_browser(downloads, size=(800, 700)):
    """Chromium with a window of `size` pixels (CSS), saving downloads into `downloads`.
    Raises BrowserUnavailable, saying why, when Chromium does not start."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    # The profile, and Chromium's own output, which a failure to start quotes: chromedriver
    # itself says no more than that the browser exited.
    work = pathlib.Path(tempfile.mkdtemp(prefix="web-test-browser-"))
    profile, log = work / "profile", work / "chromium.log"
    for flag in ("--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-dev-shm-usage", f"--user-data-dir={profile}",
                 f"--window-size={size[0]},{size[1]}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    options.add_experimental_option("prefs", {
        "download.default_directory": str(downloads),
        "download.prompt_for_download": False,
    })
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    RemoteConnection.set_timeout(COMMAND_SECONDS)
    service = Service(CHROMEDRIVER, log_file=log.open("wb"), service_args=["--enable-chrome-logs"])
    try:
        driver = webdriver.Chrome(service=service, options=options)
    except WebDriverException as failure:
        said = log.read_text(errors="replace").splitlines()[-QUOTED_LOG_LINES:]
        shutil.rmtree(work, ignore_errors=True)
        why = _why_no_sandbox()
        headline = (f"Chromium cannot start in a sandbox: {why}." if why else
                    f"Chromium did not start ({failure.msg}).")
        raise BrowserUnavailable(headline + "\nChromium and chromedriver said:\n  "
                                 + "\n  ".join(said)) from None
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(downloads)})
    driver.browser_work_dir = work
    return driver


def stop_browser(driver):
    driver.quit()
    shutil.rmtree(driver.browser_work_dir, ignore_errors=True)


def pixels_of_png(png):
    """The RGB pixels of a PNG of 8-bit RGB or RGBA, as Chromium writes its screenshots."""
    position = 8
    width = height = colour = 0
    data = b""
    while position < len(png):
        length, kind = struct.unpack(">I4s", png[position:position + 8])
        chunk = png[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"IDAT":
            data += chunk
    size = 4 if colour == 6 else 3
    raw = zlib.decompress(data)
    stride = width * size
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up = previous[i]
            corner = previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))[2]
                line[i] = (line[i] + near) & 0xFF
        rows.append(bytes(line))
        previous = line
    return [(row[x], row[x + 1], row[x + 2]) for row in rows for x in range(0, stride, size)]
