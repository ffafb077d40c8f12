"""The list view with large files, in headless Chromium: a file dropped on the page, Cancel,
records too many to hold asked about with their size, saved as they are made in bounded
memory, progress told to a screen reader at a calm pace, and vindecode's messages about bad
input. Input goes through the browser's own input path (clicks at an element's place, a drop
through the DevTools protocol); the saved records are compared with vindecode's.

    python3 tests/web/list_view_test.py
"""

import functools
import itertools
import re
import subprocess
import threading
import unittest
import zlib

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

import chromium_memory
from page_test import PAGE, VINDECODE, BrowserTest, vindecode
from served import LocalServer, wait_seconds

# A large list's run takes seconds on an idle machine; much more where the machine is busy.
LONG_WAIT_SECONDS = wait_seconds(120)
# Records of more than this are not held without asking first (list_view.js's HELD_LIMIT).
HELD_LIMIT = 256 * 1024 * 1024
MEMORY_GOAL_MIB = 512
# Two saves whose input differs twofold, each with more records than are held: the larger may
# not take noticeably more memory.
SMALL_INPUT = 40 * 1024 * 1024
LARGE_INPUT = 80 * 1024 * 1024
GROWTH_ALLOWED_MIB = 64
# Input for a run that Cancel stops part way: several seconds of decoding even on a fast
# machine, so that the run is still going when the click comes.
CANCELLED_INPUT = 384 * 1024 * 1024
# The page tells the records' size from those of the first MiB of input, which in vin_list's
# block are not quite like those of the whole.
ESTIMATE_TOLERANCE = 0.05
ANNOUNCE_INTERVAL_SECONDS = 5  # list_view.js's ANNOUNCE_INTERVAL_MS


@functools.lru_cache(maxsize=None)
def vin_list(size):
    """About `size` bytes of VINs of real shape: a block of many codes, repeated."""
    codes = itertools.product(b"BDJLPRVW", b"HLMPS", (b"21", b"23", b"29", b"41"), b"ACEHNRUV",
                              b"0123456789", b"ABCDEFGR")
    block = b"".join(b"%c%c%s%c%c%c%d%05d\n" % (*c, i % 6 + 1, i * 7919 % 100000)
                     for i, c in enumerate(codes))
    return block * (size // len(block) + 1)


@functools.lru_cache(maxsize=None)
def vindecode_crc(data, *options):
    """The size and CRC-32 of what vindecode writes for `data`, read as it comes."""
    run = subprocess.Popen([str(VINDECODE), *options], stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE)
    threading.Thread(target=lambda: (run.stdin.write(data), run.stdin.close()), daemon=True).start()
    size, crc = 0, 0
    while piece := run.stdout.read(1 << 20):
        size += len(piece)
        crc = zlib.crc32(piece, crc)
    run.stdout.close()
    run.wait()
    return size, crc


def vindecode_messages(data, *options):
    run = subprocess.run([str(VINDECODE), *options], input=data, capture_output=True,
                         timeout=LONG_WAIT_SECONDS)
    return run.stderr.decode().splitlines()


def estimate_said(status):
    """The size of the records that the question about them gives, in bytes."""
    number, unit = re.search(r"about ([0-9.]+) ([KMG])iB of CSV", status).groups()
    return float(number) * 1024 ** (" KMG".index(unit))


class ListTest(BrowserTest):
    def displayed(self, selector):
        found = self.driver.find_elements(By.CSS_SELECTOR, selector)
        return bool(found) and found[0].is_displayed()

    def with_script(self, source):
        """Runs `source` before the page's own scripts from now on in this test."""
        added = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": source})
        self.addCleanup(self.driver.execute_cdp_cmd, "Page.removeScriptToEvaluateOnNewDocument",
                        {"identifier": added["identifier"]})

    def reload(self):
        self.setUp()

    def wait_long(self, condition, what):
        try:
            return WebDriverWait(self.driver, LONG_WAIT_SECONDS, poll_frequency=0.05).until(
                lambda _: condition())
        except TimeoutException:
            self.fail(f"timed out waiting for {what}")

    def write_input(self, name, data):
        path = self.work / name
        path.write_bytes(data)
        return path

    def wait_for_question(self):
        self.wait_for(lambda: "The records come to about" in self.status(), "the records' size asked about")
        return self.status()


class ListInputTest(ListTest):
    def test_a_dropped_file_is_the_input_and_the_page_stays(self):
        # Whether the browser's own handling of each drop (opening the file) was called off.
        self.with_script("window.kept = []; addEventListener('drop', (event) =>"
                         "  setTimeout(() => kept.push(event.defaultPrevented)));")
        self.reload()
        data = b"rm23n0a123456\nJH23J0B100001\n"
        path = self.write_input("dropped.txt", data)
        # Onto the window, the view shown at first, and then onto the list view itself.
        for target in ("#desktop", "#list-view h1"):
            with self.subTest(target=target):
                box = self.js("return arguments[0].getBoundingClientRect().toJSON()", self.element(target))
                point = {"x": box["x"] + box["width"] / 2, "y": box["y"] + min(box["height"] / 2, 20)}
                drag = {"items": [], "files": [str(path)], "dragOperationsMask": 1}
                for kind in ("dragEnter", "dragOver", "drop"):
                    self.driver.execute_cdp_cmd("Input.dispatchDragEvent", {"type": kind, **point, "data": drag})
                self.assertEqual(self.save(), vindecode(data, "--format=csv"))
                self.assertIn("Decoded 2 VINs.", self.status())
                self.assertEqual(self.driver.current_url, PAGE.as_uri())
                self.assertEqual(self.js("return kept.pop()"), True)
                self.assertTrue(self.displayed("#list-view"))

    def test_bad_input_gets_vindecodes_messages(self):
        self.open_list_view()
        # Thirteen lines that are not all UTF-8 or Windows-1252: ten messages shown, three counted.
        data = b"RM23N0A123456\n\xffM23N0A123456\n" + b"".join(
            b"RM23N0A1234%02d\xe2\x98\x83\n" % i for i in range(12))
        self.open_file("bad.txt", data)
        self.assertEqual(self.save(), vindecode(data, "--format=csv"))
        said = vindecode_messages(data, "--format=csv")
        self.assertEqual(said[0], r"vindecode: line 2: byte \xFF is not UTF-8; read as ?")
        self.assertEqual(len(said), 13)
        self.assertEqual(self.element("#list-messages").text.splitlines(),
                         said[:10] + ["… and 3 more messages"])
        # A CSV file whose last quote is not closed, its VINs in a column.
        data = b'Owner,VIN\r\nSmith,RM23N0A123456\r\n"Jones,JH23J0B100001\r\n'
        self.open_file("open-quote.csv", data)
        self.wait_for_save()
        Select(self.element("#list-column")).select_by_value("2")
        self.wait_for(lambda: self.displayed("#list-messages"), "the message")
        self.assertEqual(self.save(), vindecode(data, "--format=csv", "--column=2", status=1))
        self.assertEqual(self.element("#list-messages").text.splitlines(),
                         vindecode_messages(data, "--format=csv", "--column=2"))
        self.open_file("good.txt", b"RM23N0A123456\n")
        self.wait_for_save()
        self.assertFalse(self.displayed("#list-messages"))

    def test_records_too_many_to_hold_are_asked_about_and_cancel_keeps_the_page(self):
        self.with_script("delete window.showSaveFilePicker")  # as in browsers without it
        self.reload()
        self.open_list_view()
        data = vin_list(CANCELLED_INPUT)
        path = self.write_input("large.txt", data)
        self.element("#list-file").send_keys(str(path))
        status = self.wait_for_question()
        self.assertIn("more than this page holds well (256.0 MiB)", status)
        self.assertIn("can only hold them here until they are saved", status)
        size = vindecode_crc(data, "--format=csv")[0]
        self.assertGreater(size, HELD_LIMIT)
        self.assertAlmostEqual(estimate_said(status) / size, 1, delta=ESTIMATE_TOLERANCE)
        self.assertFalse(self.displayed("#list-save-to"))
        self.assertEqual(self.js("return document.activeElement.id"), "list-hold")
        self.element("#list-hold").click()
        self.wait_for(lambda: self.status().startswith("Decoding:"), "the decode under way")
        rows = lambda: len(self.driver.find_elements(By.CSS_SELECTOR, "#list-table tbody tr"))  # noqa: E731
        self.wait_for(lambda: rows() == 1000 and self.status().startswith("Decoding:"),
                      "the first rows shown while a long run goes on")
        self.element("#list-cancel").click()
        self.wait_for(lambda: self.status() == "Cancelled: nothing was saved.", "the run cancelled")
        self.assertEqual(rows(), 1000, "the rows decoded stay")
        self.assertEqual(self.element("#list-save").get_attribute("aria-disabled"), "true")
        self.assertFalse(self.displayed("#list-cancel"))
        self.assertEqual(self.js("return document.activeElement.id"), "list-decode")
        # Cancel while asked, and the view decodes again.
        self.element("#list-file").send_keys(str(path))
        self.wait_for_question()
        self.element("#list-cancel").click()
        self.assertEqual(self.status(), "Cancelled: nothing was saved.")
        self.assertFalse(self.displayed("#list-hold"))
        self.element("#list-text").send_keys("rm23n0a123456")
        self.element("#list-decode").click()
        self.assertEqual(self.save(), vindecode(b"rm23n0a123456", "--format=csv"))


# The save picker's stand-in (headless Chromium shows none): the file is the page's own in its
# origin's private file system, written as the browser writes a file that a person picked.
PICKER = """window.showSaveFilePicker = async ({suggestedName}) =>
    (await navigator.storage.getDirectory()).getFileHandle(suggestedName, {create: true});"""

# The size and CRC-32 of a file in that file system, read as a stream.
SAVED_CRC = """
const [name, done] = arguments;
(async () => {
  const table = new Int32Array(256).map((_, n) => {
    for (let k = 0; k < 8; k++) n = n & 1 ? 0xedb88320 ^ (n >>> 1) : n >>> 1;
    return n;
  });
  const file = await (await (await navigator.storage.getDirectory()).getFileHandle(name)).getFile();
  const reader = file.stream().getReader();
  let crc = -1;
  for (let piece; !(piece = await reader.read()).done;) {
    for (const byte of piece.value) crc = table[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  }
  return [file.size, (crc ^ -1) >>> 0];
})().then(done, (error) => done(String(error)));
"""

# What the screen reader is told (the live region's texts) and how often the status changes.
LISTEN = """
window.heard = [];
window.statusChanges = 0;
if (!window.listening) {
  window.listening = true;
  const said = document.getElementById('list-said');
  new MutationObserver(() => heard.push([performance.now() / 1000, said.textContent]))
      .observe(said, {childList: true, characterData: true, subtree: true});
  new MutationObserver(() => statusChanges++).observe(document.getElementById('list-status'),
      {childList: true, characterData: true, subtree: true});
}
"""


class StreamedSaveTest(ListTest):
    """The page served from this machine's loopback, where the browser writes chosen files."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = LocalServer(PAGE.parent)
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PICKER})
        cls.driver.set_script_timeout(LONG_WAIT_SECONDS)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        super().tearDownClass()

    def setUp(self):
        self.driver.get(self.server.url(PAGE.name))
        self.wait_for(lambda: self.js("return document.readyState") == "complete")
        self.open_list_view()

    def saved(self, name):
        return self.driver.execute_async_script(SAVED_CRC, name)

    def save_streamed(self, name, data):
        """Opens `data` as the file `name`, saves its records to a file as they are made, and
        gives the most memory each kind of Chromium process took meanwhile."""
        path = self.write_input(name, data)
        self.element("#list-file").send_keys(str(path))
        status = self.wait_for_question()
        self.assertIn("Save them to a file, and they are written there as they are made.", status)
        self.assertAlmostEqual(estimate_said(status) / vindecode_crc(data, "--format=csv")[0], 1,
                               delta=ESTIMATE_TOLERANCE)
        self.assertEqual(self.js("return document.activeElement.id"), "list-save-to")
        self.js(LISTEN)
        chromium_memory.reset_peaks(self.driver)
        self.element("#list-save-to").click()
        self.wait_long(lambda: "Saved in" in self.status(), f"the records of {name} saved")
        return chromium_memory.peaks(self.driver)

    def test_records_saved_as_made_in_memory_that_does_not_grow_with_the_input(self):
        small = self.save_streamed("small.txt", vin_list(SMALL_INPUT))
        data = vin_list(LARGE_INPUT)
        large = self.save_streamed("large.txt", data)
        size, crc = vindecode_crc(data, "--format=csv")
        self.assertIn('Saved in "large-decoded.csv"', self.status())
        # The screen reader heard the start, the end, and between them no more than one
        # progress report in each interval.
        heard = self.js("return heard")
        self.assertEqual(heard[-1][1], self.status())
        for (before, _), (then, text) in zip(heard[:-2], heard[1:-1]):
            self.assertGreaterEqual(then - before, ANNOUNCE_INTERVAL_SECONDS - 0.1, text)
        self.assertGreater(self.js("return statusChanges"), len(heard))
        self.assertEqual(self.saved("large-decoded.csv"), [size, crc])
        print(f"\n  peak MiB, {SMALL_INPUT >> 20} MiB of input: {small}"
              f"\n  peak MiB, {LARGE_INPUT >> 20} MiB of input ({size >> 20} MiB saved): {large}")
        for kind in ("renderer", "browser"):
            self.assertLess(large[kind], MEMORY_GOAL_MIB, kind)
            self.assertLess(large[kind], small[kind] + GROWTH_ALLOWED_MIB, kind)

    def test_a_save_under_way_holds_leaving_and_cancelled_leaves_nothing_in_the_file(self):
        path = self.write_input("cancelled.txt", vin_list(CANCELLED_INPUT))
        self.element("#list-file").send_keys(str(path))
        self.wait_for_question()
        self.element("#list-save-to").click()
        self.wait_for(lambda: self.status().startswith("Decoding:"), "the save under way")
        self.assertTrue(self.leaving_is_held(), "leaving would lose the save under way")
        self.element("#list-cancel").click()
        self.wait_for(lambda: self.status() == "Cancelled: nothing was saved.", "the save cancelled")
        self.assertEqual(self.saved("cancelled-decoded.csv"), [0, 0])
        self.assertFalse(self.leaving_is_held(), "nothing is lost by leaving now")


if __name__ == "__main__":
    unittest.main(verbosity=2)
