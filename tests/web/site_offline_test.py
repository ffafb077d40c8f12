"""The page as a site (build/web/site/), served from this machine's loopback to Debian's headless
Chromium: it offers its manifest with the program's icons, its service worker takes charge of
it, and with the server stopped the page opens again and decodes a VIN typed into the window; a
new build served in its place reaches the installed page.

    python3 tests/web/site_offline_test.py
"""

import os
import pathlib
import re
import runpy
import shutil
import struct
import tempfile
import unittest
import zlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser import start_browser, stop_browser
from page_test import FULL_BLOCK, ROOT
from served import LocalServer, wait_seconds

SITE = ROOT / "build/web/site"


class SiteOfflineTest(unittest.TestCase):
    def setUp(self):
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="site-test-"))
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.driver = start_browser(self.work / "downloads")
        self.addCleanup(stop_browser, self.driver)
        shutil.copytree(SITE, self.work / "site")
        self.server = LocalServer(self.work / "site")
        self.addCleanup(self.server.stop)

    def wait_for(self, condition, what):
        try:
            return WebDriverWait(self.driver, wait_seconds(30), poll_frequency=0.05).until(
                lambda _: condition())
        except Exception:
            self.fail(f"timed out waiting for {what}")

    def js(self, script):
        return self.driver.execute_script(script)

    def decodes_a_typed_vin(self):
        entry = '[role="dialog"] input[aria-label="Enter VIN"]'
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, entry), "the window")
        ActionChains(self.driver).send_keys("rm23n0a123456", Keys.ENTER).perform()
        lines = lambda: [line.text for line in self.driver.find_elements(
            By.CSS_SELECTOR, '[role="listbox"] [role="option"]')]
        self.wait_for(lambda: lines() == FULL_BLOCK, "the eight lines")

    def test_installs_and_opens_with_the_server_stopped(self):
        self.driver.get(self.server.url())
        self.wait_for(lambda: self.js(
            "return navigator.serviceWorker.controller !== null &&"
            " navigator.serviceWorker.controller.state === 'activated'"),
            "the service worker to take charge of the page")
        # Installable: the manifest parses and names the app, and the browser finds nothing
        # missing for an install (its icons among them).
        manifest = self.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["errors"], [])
        self.assertIn('"Fendral VIN Decoder"', manifest["data"])
        # The app starts in the page's desktop colour (the style's blue behind the window),
        # which the page gives the browser's bar too; a phone's home screen takes its icon.
        self.assertIn('"theme_color": "#3a6ea5"', manifest["data"])
        self.assertEqual(self.js("return document.querySelector('meta[name=theme-color]').content"),
                         "#3a6ea5")
        self.assertEqual(self.js(
            "return new Promise((done) => { const icon = new Image();"
            " icon.onload = () => done(icon.naturalWidth); icon.onerror = () => done(0);"
            " icon.src = document.querySelector('link[rel=apple-touch-icon]').href; })"), 192)
        self.assertEqual(self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}),
                         {"installabilityErrors": []})
        self.server.stop()
        self.driver.refresh()
        self.decodes_a_typed_vin()
        # A link to a VIN, with the server still stopped, opens the same page.
        self.driver.get(self.server.url("?RM23N0A123456"))
        self.decodes_a_typed_vin()

    def test_a_new_build_reaches_the_installed_page_within_two_reloads(self):
        # A server like Python's own: each file's Last-Modified is its (here, years old) date,
        # and no Cache-Control, so the browser may take the files from its HTTP cache for long.
        site = self.work / "site"
        files = sorted(site.iterdir())
        for file in files:
            os.utime(file, (978307200, 978307200))  # 2001-01-01
        self.driver.get(self.server.url())
        self.wait_for(lambda: self.js(
            "return navigator.serviceWorker.controller?.state === 'activated'"),
            "the first build's worker to take charge of the page")
        self.assertEqual(self.driver.title, "Fendral VIN Decoder")
        # The next build: another page, and its worker with the store's new name, dated a year
        # later, no less old to the browser.
        page = site / "index.html"
        page.write_text(page.read_text(encoding="utf-8").replace(
            "<title>Fendral VIN Decoder</title>", "<title>Fendral VIN Decoder, build B</title>"),
            encoding="utf-8")
        worker = site / "service-worker.js"
        new_store = "fendral-vin-decoder-" + "b" * 16
        worker.write_text(re.sub("fendral-vin-decoder-[0-9a-f]{16}", new_store,
                                 worker.read_text(encoding="utf-8")), encoding="utf-8")
        for file in files:
            os.utime(file, (1009843200, 1009843200))  # 2002-01-01
        self.driver.refresh()
        # A person waits a moment between reloads; the test waits for the new worker.
        self.wait_for(lambda: self.driver.execute_async_script(
            "caches.keys().then(arguments[arguments.length - 1])") == [new_store],
            "the new build's worker to take the place of the first's")
        self.driver.refresh()
        self.wait_for(lambda: self.driver.title == "Fendral VIN Decoder, build B",
                      "the new build's page")
        self.decodes_a_typed_vin()


class IconTest(unittest.TestCase):
    def test_the_app_icons_are_the_programs_picture_enlarged(self):
        drawing = runpy.run_path(str(ROOT / "scripts/draw-icon"), run_name="draw_icon")
        picture = drawing["draw"]()
        for size in (192, 512):
            png = (SITE / f"icon-{size}.png").read_bytes()
            width, height, depth, kind = struct.unpack(">IIBB", png[16:26])
            self.assertEqual((width, height, depth, kind), (size, size, 8, 6), "8-bit RGBA")
            data, at = b"", 8
            while at < len(png):
                length, chunk = struct.unpack(">I4s", png[at:at + 8])
                if chunk == b"IDAT":
                    data += png[at + 8:at + 8 + length]
                at += 12 + length
            rows = zlib.decompress(data)
            scale = size // len(picture)
            for y in range(size):
                row = rows[y * (4 * size + 1):(y + 1) * (4 * size + 1)]
                self.assertEqual(row[0], 0, "no filter")
                want = b"".join(bytes(drawing["PALETTE"][p]) + b"\xff" if p is not None else bytes(4)
                                for p in picture[y // scale] for _ in range(scale))
                self.assertEqual(row[1:], want, f"row {y} of the {size} x {size} icon")


if __name__ == "__main__":
    unittest.main(verbosity=2)
