"""The page in a real browser: Debian's Chromium, headless, driven through chromedriver.

The page is opened from disk as a user opens a downloaded file. Input goes through the
browser's own input path (WebDriver clicks at an element's place and types into whatever has
the focus); every wait is for a condition, with a bound. Files saved from the list view are
compared byte for byte with what vindecode writes for the same input.

    python3 tests/web/page_test.py [--screenshot]
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

from browser import start_browser, stop_browser

ROOT = pathlib.Path(__file__).resolve().parents[2]
PAGE = ROOT / "build/web/fendral-vin-decoder.html"
VINDECODE = ROOT / "build/release/bin/vindecode"
SCREENSHOT = ROOT / "build/web/web-page.png"
WAIT_SECONDS = 30

# A list as people keep them: a header line, blanks, CR LF, lower case, a tab, an over-long
# line, a quote and a comma that CSV must quote, control bytes, bytes of no text encoding.
JUNK_LIST = (
    b"VIN,notes\r\n"
    b"rm23n0a123456\r\n"
    b"\r\n"
    b"   \t  \n"
    b"  JH23J0B100001 \t\r\n"
    b"RM23N0A123456ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
    b'W"23,0A1\r\n'
    b"\x1b[31mRM23N0A1\x00\x7f\r\n"
    b"\xff\xfe\x80\x81\xc3\xa9RM23N0A123456\r\r\n"
    b"QM23N0A723456"
)


def vindecode(data, *options):
    return subprocess.run([str(VINDECODE), *options], input=data, stdout=subprocess.PIPE,
                          check=True).stdout


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = pathlib.Path(tempfile.mkdtemp(prefix="web-test-"))
        cls.downloads = cls.work / "downloads"
        cls.downloads.mkdir()
        cls.driver = start_browser(cls.downloads)

    @classmethod
    def tearDownClass(cls):
        stop_browser(cls.driver)
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.driver.get(PAGE.as_uri())
        self.wait_for(lambda: self.driver.execute_script("return document.readyState") == "complete")

    def tearDown(self):
        errors = [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [], "the page logged errors")

    # Helpers.
    def wait_for(self, condition, what="the condition"):
        try:
            return WebDriverWait(self.driver, WAIT_SECONDS, poll_frequency=0.02).until(
                lambda _: condition())
        except Exception:
            self.fail(f"timed out waiting for {what}")

    def element(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def open_list_view(self):
        self.element("#show-list").click()
        self.wait_for(lambda: self.element("#list-view").is_displayed(), "the list view")

    def wait_for_save(self):
        link = self.wait_for(
            lambda: (lambda a: a if a.get_attribute("aria-disabled") == "false" else None)(
                self.element("#list-save")), "the list to be decoded")
        return link

    def save(self):
        """Clicks Save and returns the bytes of the file the browser saved."""
        link = self.wait_for_save()
        name = link.get_attribute("download")
        target = self.downloads / name
        if target.exists():
            target.unlink()
        link.click()
        self.wait_for(lambda: target.exists() and not list(self.downloads.glob("*.crdownload")),
                      f"{name} to be saved")
        return target.read_bytes()

    def open_file(self, name, data):
        path = self.work / name
        path.write_bytes(data)
        self.element("#list-file").send_keys(str(path))

    def status(self):
        return self.element("#list-status").text

    # The list view.
    def test_saved_files_equal_vindecode_for_a_list_with_junk(self):
        self.open_list_view()
        self.open_file("junk.csv", JUNK_LIST)
        self.assertEqual(self.save(), vindecode(JUNK_LIST, "--format=csv"))
        self.assertIn("Decoded 8 VINs.", self.status())
        Select(self.element("#list-format")).select_by_value("json")
        self.assertEqual(self.save(), vindecode(JUNK_LIST, "--format=json"))
        # The table shows what was decoded, a control byte as vindecode's text shows it.
        cells = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                 for row in self.driver.find_elements(By.CSS_SELECTOR, "#list-table tbody tr")]
        self.assertEqual(len(cells), 8)
        self.assertEqual(cells[1], ["RM23N0A123456", "1970", "Belvedere", "RoadRunner",
                                    "2-door Hard Top", "383 4bbl V8, RoadRunner, 335HP",
                                    "Lynch Road, Detroit, MI", "023456"])
        self.assertEqual(cells[5][0], r"\x1B[31MRM23N0A1\x00\x7F")

    def test_pasted_text_is_taken_as_the_window_takes_it(self):
        self.open_list_view()
        self.element("#list-text").send_keys("rm23n0a12345\u2603\n\n  jh23j0b100001\n€1")
        self.element("#list-decode").click()
        # The snowman has no Windows-1252 form: '?' as in the window, and the page says so.
        expected = "RM23N0A12345?\n\nJH23J0B100001\n".encode() + b"\x801"
        self.assertEqual(self.save(), vindecode(expected, "--format=csv"))
        self.assertIn("1 character outside Windows-1252", self.status())

    def test_an_empty_file_is_said_and_saves_what_vindecode_writes(self):
        self.open_list_view()
        self.open_file("empty.txt", b"")
        self.assertEqual(self.save(), vindecode(b"", "--format=csv"))
        self.assertIn('The file "empty.txt" is empty', self.status())
        self.open_file("blank.txt", b"\r\n \t\n\n")
        self.assertEqual(self.save(), vindecode(b"\r\n \t\n\n", "--format=csv"))
        self.assertIn("There is no VIN in the input", self.status())

    def test_a_large_file_is_streamed_with_the_first_rows_shown(self):
        self.open_list_view()
        # 200,000 VINs of real shape in a file of 3 MB, some lines longer than the reader's
        # pieces, and bytes of every value.
        lines = [b"RM23N0A%06d" % (100000 + i * 7 % 600000) for i in range(200000)]
        lines[1000] = bytes(b for b in range(256) if b != ord("\n")) * 5000
        data = b"\n".join(lines)
        self.open_file("large.txt", data)
        self.assertEqual(self.save(), vindecode(data, "--format=csv"))
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#list-table tbody tr")), 1000)
        self.assertIn("The first 1,000 VINs of 200,000", self.element("#list-caption").text)

    def test_the_page_loads_nothing_from_a_network(self):
        resources = self.driver.execute_script(
            "return performance.getEntriesByType('resource').map(e => e.name)")
        self.assertEqual([r for r in resources if not r.startswith(("data:", "blob:"))], [])
        self.assertLessEqual(PAGE.stat().st_size, 150 * 1024, "the page's size goal")


def main():
    screenshot = "--screenshot" in sys.argv
    argv = [a for a in sys.argv if a != "--screenshot"]
    result = unittest.main(argv=argv, exit=False, verbosity=2).result
    if not result.wasSuccessful():
        sys.exit(1)
    if screenshot:
        shutil.copyfile(SCREENSHOT, ROOT / "docs/web-page.png")


if __name__ == "__main__":
    main()
