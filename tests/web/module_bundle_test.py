"""The npm package's browser form in Debian's headless Chromium, served from this machine's
loopback: imported as it is, and bundled by Debian's esbuild into a page as the package's
README shows, each decoding a VIN.

    python3 tests/web/module_bundle_test.py
"""

import pathlib
import shutil
import subprocess
import tempfile
import unittest

from selenium.webdriver.support.ui import WebDriverWait

from browser import start_browser, stop_browser
from served import LocalServer, wait_seconds

ROOT = pathlib.Path(__file__).resolve().parents[2]
MODULE = ROOT / "build/web/module"
RECORD = {"vin": "RM23N0A123456", "modelYear": "1970", "make": "Belvedere", "model": "RoadRunner",
          "bodyStyle": "2-door Hard Top", "engine": "383 4bbl V8, RoadRunner, 335HP",
          "assemblyPlant": "Lynch Road, Detroit, MI", "sequence": "023456"}
# The page's script: the decode, or what went wrong, where the test reads it.
PAGE_SCRIPT = """
try {
  const {decodeVin} = await load(%s);
  window.decoded = decodeVin('rm23n0a123456');
} catch (error) {
  window.decoded = String(error);
}
"""


class ModuleInBrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = pathlib.Path(tempfile.mkdtemp(prefix="module-test-"))
        cls.driver = start_browser(cls.work / "downloads")

    @classmethod
    def tearDownClass(cls):
        stop_browser(cls.driver)
        shutil.rmtree(cls.work, ignore_errors=True)

    def decoded_at(self, folder, page):
        server = LocalServer(folder)
        self.addCleanup(server.stop)
        self.driver.get(server.url(page))
        return self.wait_for(lambda: self.driver.execute_script("return window.decoded"))

    def wait_for(self, condition):
        return WebDriverWait(self.driver, wait_seconds(30), poll_frequency=0.05).until(
            lambda _: condition())

    def page(self, folder, script):
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "index.html").write_text(
            '<!DOCTYPE html><link rel="icon" href="data:,">'
            f'<script type="module" src="{script}"></script>')

    def test_the_browser_form_fetches_its_wasm_from_beside_itself(self):
        site = self.work / "plain"
        shutil.copytree(MODULE, site / "module")
        (site / "page.js").write_text(
            "import {decodeVin, load} from './module/fendral-vin-decoder.browser.mjs';\n"
            "try { decodeVin('R'); } catch (error) { window.early = error.message; }\n"
            + PAGE_SCRIPT % "")
        self.page(site, "page.js")
        self.assertEqual(self.decoded_at(site, "index.html"), RECORD)
        self.assertIn("await load() first", self.driver.execute_script("return window.early"))

    def test_esbuild_bundles_it_with_its_wasm(self):
        app = self.work / "app"
        # The package as an application has it installed, and the README's example.
        shutil.copytree(MODULE, app / "node_modules/fendral-vin-decoder")
        (app / "page.js").write_text(
            "import {load} from 'fendral-vin-decoder';\n"
            "import wasmUrl from 'fendral-vin-decoder/fendral-vin-decoder.wasm';\n"
            + PAGE_SCRIPT % "wasmUrl")
        out = app / "out"
        subprocess.run(["esbuild", "page.js", "--bundle", "--format=esm", "--loader:.wasm=file",
                        "--outdir=out", "--log-level=warning"], cwd=app, check=True)
        bundle = (out / "page.js").read_text()
        self.assertNotIn("node:", bundle, "the browser's path names nothing of Node")
        self.assertEqual(len(list(out.glob("*.wasm"))), 1, "esbuild emits the .wasm")
        self.page(out, "page.js")
        self.assertEqual(self.decoded_at(out, "index.html"), RECORD)


if __name__ == "__main__":
    unittest.main(verbosity=2)
