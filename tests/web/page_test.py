"""The page in a real browser: Debian's Chromium, headless, driven through chromedriver.

The page is opened from disk as a user opens a downloaded file. Input goes through the
browser's own input path (WebDriver clicks at an element's place and types into whatever has
the focus); every wait is for a condition, with a bound. Files saved from the list view are
compared byte for byte with what vindecode writes for the same input.

    python3 tests/web/page_test.py [--screenshot]
"""

import base64
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

from browser import pixels_of_png, start_browser, stop_browser
from served import wait_seconds

ROOT = pathlib.Path(__file__).resolve().parents[2]
# A 360-pixel phone's screen in CSS pixels, the narrowest in common use.
SMALL_PHONE = (360, 740)
PAGE = ROOT / "build/web/fendral-vin-decoder.html"
VINDECODE = ROOT / "build/release/bin/vindecode"
SCREENSHOT = ROOT / "build/web/web-page.png"
# Installs what the tests take from npm (axe-core) and prints where.
TEST_PACKAGES = ROOT / "scripts/lib/web-test-packages"
# The most results the page keeps, as the page's script sets it.
KEPT_LIMIT = int(re.search(r"^const KEPT_LIMIT = (\d+);$", (ROOT / "web/page/page.js").read_text(), re.M)[1])
WAIT_SECONDS = wait_seconds(30)
FULL_BLOCK = ["RM23N0A123456", "1970", "Belvedere", "RoadRunner", "2-door Hard Top",
              "383 4bbl V8, RoadRunner, 335HP", "Lynch Road, Detroit, MI", "023456"]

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


def vindecode(data, *options, status=0):
    """vindecode's output for `data`, which must end with exit status `status`."""
    run = subprocess.run([str(VINDECODE), *options], input=data, capture_output=True,
                         timeout=WAIT_SECONDS)
    assert run.returncode == status, (options, run.returncode, run.stderr)
    return run.stdout


class BrowserTest(unittest.TestCase):
    SIZE = (800, 700)

    @classmethod
    def setUpClass(cls):
        cls.work = pathlib.Path(tempfile.mkdtemp(prefix="web-test-"))
        cls.downloads = cls.work / "downloads"
        cls.downloads.mkdir()
        cls.driver = start_browser(cls.downloads, cls.SIZE)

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
    def cdp(self, command, **parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def wait_for(self, condition, what="the condition", seconds=WAIT_SECONDS):
        try:
            return WebDriverWait(self.driver, seconds, poll_frequency=0.02).until(
                lambda _: condition())
        except Exception:
            self.fail(f"timed out waiting for {what}")

    def element(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def leaving_is_held(self):
        """Whether the page asks to stay when it is left. Chromium under chromedriver answers
        the prompt itself: what the page asks for is read from the event, as the browser would
        take it before leaving."""
        return self.js("const e = new Event('beforeunload', {cancelable: true});"
                       "dispatchEvent(e); return e.defaultPrevented")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open_list_view(self):
        self.element("#show-list").click()
        self.wait_for(lambda: self.element("#list-view").is_displayed(), "the list view")

    def wait_for_save(self):
        return self.wait_for(
            lambda: (lambda a: a if a.get_attribute("aria-disabled") == "false" else None)(
                self.element("#list-save")), "the list to be decoded")

    def save(self, by_space=False):
        """Clicks Save (or presses Space on it) and returns the bytes of the file the browser
        saved."""
        link = self.wait_for_save()
        name = link.get_attribute("download")
        target = self.downloads / name
        if target.exists():
            target.unlink()
        if by_space:
            link.send_keys(Keys.SPACE)
        else:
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

    # The window's controls, as WindowTest and PhoneTest find them.
    def control(self, name):
        return self.driver.find_element(
            By.XPATH, f'//*[@role="button" and normalize-space(.)="{name}"]')

    def list_lines(self):
        return [line.text for line in self.driver.find_elements(
            By.CSS_SELECTOR, '[role="listbox"] [role="option"]')]

    def box(self, target):
        return self.js("return arguments[0].getBoundingClientRect().toJSON()", target)

    def painted(self, target, inset=0):
        """The pixels painted in `target`'s box, less `inset` pixels at each edge."""
        box = self.box(target)
        clip = {"x": box["x"] + inset, "y": box["y"] + inset, "width": box["width"] - 2 * inset,
                "height": box["height"] - 2 * inset, "scale": 1}
        shot = self.cdp("Page.captureScreenshot", format="png", clip=clip)
        return pixels_of_png(base64.b64decode(shot["data"]))

    def emulate_small_phone(self):
        """A 360-pixel phone's screen, by touch, until the test ends: the narrowest in common
        use."""
        self.cdp("Emulation.setDeviceMetricsOverride", width=SMALL_PHONE[0], height=SMALL_PHONE[1],
                 deviceScaleFactor=1, mobile=True)
        self.addCleanup(self.cdp, "Emulation.clearDeviceMetricsOverride")
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.addCleanup(self.cdp, "Emulation.setTouchEmulationEnabled", enabled=False)

    def emulate(self, *features):
        """The screen's media features (name, value) as a person's settings would set them,
        until the test ends."""
        self.cdp("Emulation.setEmulatedMedia", media="",
                 features=[{"name": name, "value": value} for name, value in features])
        self.addCleanup(self.cdp, "Emulation.setEmulatedMedia", media="", features=[])

    def tap(self, target):
        x, y = (lambda b: (b["x"] + b["width"] / 2, b["y"] + b["height"] / 2))(self.box(target))
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def top_line(self):
        """The list's top line, as a screen reader counts it from 1."""
        return int(self.js("return document.querySelector('[role=listbox] [role=option]')"
                           ".getAttribute('aria-posinset')"))


class ListViewTest(BrowserTest):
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
        text = "rm23n0a12345\u2603\n\n  jh23j0b100001\n€1"
        self.element("#list-text").send_keys(text)
        self.element("#list-decode").click()
        # The snowman has no Windows-1252 form: '?' as in the window, and the page says so.
        self.assertEqual(self.save(), vindecode(text.encode(), "--format=csv"))
        self.assertIn("1 character outside Windows-1252", self.status())

    def test_saved_files_hold_the_characters_read_in_utf8(self):
        # As the module gives them and vindecode writes them: the euro sign, the en dash and
        # e acute as themselves, in CSV and JSON alike.
        self.open_list_view()
        text = "R€–é\nrm23n0a12345é"
        self.element("#list-text").send_keys(text)
        self.element("#list-decode").click()
        saved = self.save()
        self.assertEqual(saved, vindecode(text.encode(), "--format=csv"))
        self.assertIn("\r\nR€–é,Unknown Year,".encode(), saved)
        Select(self.element("#list-format")).select_by_value("json")
        saved = self.save()
        self.assertEqual(saved, vindecode(text.encode(), "--format=json"))
        self.assertEqual([json.loads(line)["vin"] for line in saved.decode().splitlines()],
                         ["R€–é", "RM23N0A12345é"])

    def test_an_empty_file_is_said_and_saves_what_vindecode_writes(self):
        self.open_list_view()
        self.open_file("empty.txt", b"")
        self.assertEqual(self.save(), vindecode(b"", "--format=csv"))
        self.assertIn('The file "empty.txt" is empty', self.status())
        self.open_file("blank.txt", b"\r\n \t\n\n")
        self.assertEqual(self.save(), vindecode(b"\r\n \t\n\n", "--format=csv"))
        self.assertIn("There is no VIN in the input", self.status())

    def test_saved_csv_guards_what_a_spreadsheet_would_run(self):
        self.open_list_view()
        data = b'=HYPERLINK("http://example.com/","x")\n@SUM(1+1)\nRM23N0A123456\n'
        self.open_file("formulas.txt", data)
        saved = self.save()
        self.assertEqual(saved, vindecode(data, "--format=csv"))
        self.assertIn(b"\r\n\"'=HYPERLINK(\"\"HTTP://EXAMP\",", saved)
        self.assertIn(b"\r\n'@SUM(1+1),", saved)

    def test_save_takes_space_as_a_button_does(self):
        self.open_list_view()
        self.element("#list-text").send_keys("rm23n0a123456")
        self.element("#list-decode").click()
        self.assertEqual(self.save(by_space=True), vindecode(b"rm23n0a123456", "--format=csv"))

    def test_a_large_file_is_streamed_with_the_first_rows_shown(self):
        self.open_list_view()
        # 200,000 VINs of real shape in a file of 3 MB, some lines longer than the reader's
        # pieces, and bytes of every value but the line endings, LF and CR.
        lines = [b"RM23N0A%06d" % (100000 + i * 7 % 600000) for i in range(200000)]
        lines[1000] = bytes(b for b in range(256) if b not in b"\n\r") * 5000
        data = b"\n".join(lines)
        self.open_file("large.txt", data)
        self.assertEqual(self.save(), vindecode(data, "--format=csv"))
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#list-table tbody tr")), 1000)
        self.assertIn("The first 1,000 VINs of 200,000", self.element("#list-caption").text)


class ListHelpTest(BrowserTest):
    """The list view's check, suggestions, explanation and file warnings, asked for by clicks."""

    def rows(self):
        return [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                for row in self.driver.find_elements(By.CSS_SELECTOR, "#list-table tbody tr")]

    def head(self):
        return [cell.text for cell in self.driver.find_elements(By.CSS_SELECTOR, "#list-head th")]

    def decode_text(self, text):
        self.element("#list-text").send_keys(text)
        self.element("#list-decode").click()
        self.wait_for_save()

    def test_the_check_column_and_the_rows_that_need_a_look(self):
        self.open_list_view()
        self.element("#list-check").click()
        # The last VIN has one problem (its engine, U with the letter O), the two before it two.
        text = "RM23N0A123456\nRM23UOA174597\nRM23N0A123457\n2A4GM684X6R632476\nWS23UOA224126"
        self.decode_text(text)
        self.assertEqual(self.head()[0], "Row")
        self.assertEqual(self.head()[-1], "Check")
        self.assertEqual([row[-1] == "ok" for row in self.rows()], [True, False, True, False, False])
        self.assertIn("17-character VIN of a 1981 or later car", self.rows()[3][-1])
        # Each row that needs a look is painted in one tint, unlike the rows that check ok.
        painted = [self.js("return getComputedStyle(arguments[0]).backgroundColor", row)
                   for row in self.driver.find_elements(By.CSS_SELECTOR, "#list-table tbody td:first-child")]
        self.assertEqual([colour == painted[0] for colour in painted], [True, False, True, False, False])
        self.assertEqual(len(set(painted)), 2, painted)
        self.assertEqual(self.save(), vindecode(text.encode(), "--format=csv", "--check"))
        filter_button = self.element("#list-needing-a-look")
        self.assertEqual(filter_button.text, "3 rows need a look")
        filter_button.click()
        self.wait_for(lambda: [row[0] for row in self.rows()] == ["2", "4", "5"], "those rows alone")
        self.assertEqual(filter_button.get_attribute("aria-pressed"), "true")
        filter_button.click()
        self.wait_for(lambda: len(self.rows()) == 5, "all rows again")
        self.element("#list-text").send_keys(Keys.CONTROL, "a", Keys.DELETE)
        self.decode_text("RM23N0A123456")
        self.assertIn("Every VIN checks ok.", self.status())
        self.assertFalse(filter_button.is_displayed())

    def test_suggestions_and_their_decode(self):
        self.open_list_view()
        self.element("#list-suggest").click()
        text = b"RM23UOA174597\nRP23-H61-240525\nRM23N0A123456"
        self.decode_text(text.decode())
        self.assertEqual(self.save(), vindecode(text, "--format=csv", "--suggest"))
        self.assertEqual(self.head()[-1], "Suggestion")
        self.assertEqual([row[-1] for row in self.rows()],
                         ["RM23U0A174597 (the O at position 6 read as 0)",
                          "RP23H61240525 (separators dropped)", ""])
        self.assertEqual(self.rows()[0][5], "Unknown Engine")
        self.element("#list-decode-suggestions").click()
        self.wait_for(lambda: self.rows() and self.rows()[0][0] == "RM23U0A174597",
                      "the suggestions decoded")
        # Worked out from the rule tables: the engine U of 1970, the Satellite of 1966.
        self.assertEqual(self.rows()[0][1:8], ["1970", "Belvedere", "RoadRunner", "2-door Hard Top",
                                               "440 4bbl V8, 375HP", "Lynch Road, Detroit, MI",
                                               "074597"])
        self.assertEqual(self.rows()[1][:3], ["RP23H61240525", "1966", "Belvedere"])
        self.assertEqual(self.rows()[1][3], "Satellite")
        self.assertEqual([row[-1] for row in self.rows()],
                         ["in place of RM23UOA174597 (the O at position 6 read as 0)",
                          "in place of RP23-H61-240525 (separators dropped)", ""])
        # The saved file holds what the table shows, vindecode's record of each suggestion, with
        # the VIN as it was read beside it in place of the suggestion column.
        decoded = vindecode(b"RM23U0A174597\nRP23H61240525\nRM23N0A123456", "--format=csv").split(b"\r\n")
        as_read = [b"vinAsRead", b"RM23UOA174597", b"RP23-H61-240525", b"RM23N0A123456", None]
        self.assertEqual(self.save(), b"\r\n".join(
            line + b"," + read if read else line for line, read in zip(decoded, as_read)))

    def test_decoded_suggestions_keep_the_vin_as_read_and_its_check(self):
        self.open_list_view()
        for option in ("#list-check", "#list-suggest", "#list-decode-suggestions"):
            self.element(option).click()
        self.decode_text("rm23uoa174597\nRM23N0A123456")
        # By hand: the year digit 0 typed as the letter O leaves RM23UOA174597's model and
        # engine unknown (series M and engine U are known in 1970, year 0, not with year O);
        # RM23U0A174597 is the RoadRunner with the 440 of 1970.
        head = (b"vin,modelYear,make,model,bodyStyle,engine,assemblyPlant,sequence,check,"
                b"vinAsRead,checkAsRead\r\n")
        mistyped = (b'"model unknown: make code R with series M is known, but not with year O at '
                    b'position 6 | engine unknown: engine code U is known, but not with year O at '
                    b'position 6"')
        self.assertEqual(self.save(), head +
                         b'RM23U0A174597,1970,Belvedere,RoadRunner,2-door Hard Top,'
                         b'"440 4bbl V8, 375HP","Lynch Road, Detroit, MI",074597,ok,RM23UOA174597,' +
                         mistyped + b"\r\n"
                         b'RM23N0A123456,1970,Belvedere,RoadRunner,2-door Hard Top,'
                         b'"383 4bbl V8, RoadRunner, 335HP","Lynch Road, Detroit, MI",023456,ok,'
                         b"RM23N0A123456,ok\r\n")
        # Without the check, the VIN as read alone; in JSON, the same under the same names.
        self.element("#list-check").click()
        self.wait_for(lambda: "Check" not in self.head(), "the check gone")
        Select(self.element("#list-format")).select_by_value("json")
        lines = self.save().splitlines()
        self.assertEqual([(json.loads(line)["vin"], json.loads(line)["vinAsRead"]) for line in lines],
                         [("RM23U0A174597", "RM23UOA174597"), ("RM23N0A123456", "RM23N0A123456")])
        self.assertEqual(list(json.loads(lines[0]))[-1], "vinAsRead")
        self.assertNotIn("suggestion", json.loads(lines[0]))

    def test_the_vin_column_picked_from_a_csv_header(self):
        self.open_list_view()
        # A registry's export: a byte-order mark, CR LF, quoted commas, an empty VIN cell, a
        # short row, a quoted line break.
        data = ("\ufeffOwner,VIN,Notes\r\n"
                '"Smith, J.",rm23n0a123456,"blue, ""mint"""\r\n'
                "Jones,,no VIN\r\n"
                "Brown,RM23UOA174597\r\n"
                '"Lee\r\nJr.",XS29 L9B 111149,é\r\n').encode()
        self.open_file("registry.csv", data)
        self.wait_for_save()
        picker = Select(self.element("#list-column"))
        self.assertEqual([o.text for o in picker.options],
                         ["each whole line", "column 1: Owner", "column 2: VIN", "column 3: Notes"])
        picker.select_by_visible_text("column 2: VIN")
        self.wait_for(lambda: [row[0] for row in self.rows()] ==
                      ["RM23N0A123456", "RM23UOA174597", "XS29 L9B 111149"], "the VIN column decoded")
        self.assertEqual(self.save(), vindecode(data, "--format=csv", "--column=2"))
        self.element("#list-check").click()
        self.element("#list-suggest").click()
        self.wait_for(lambda: self.head()[-1] == "Suggestion" and len(self.rows()) == 3,
                      "the check and the suggestions")
        self.assertEqual([row[0] for row in self.rows()], ["2", "4", "5"])  # the CSV rows
        self.assertEqual(self.save(),
                         vindecode(data, "--format=csv", "--column=2", "--check", "--suggest"))
        Select(self.element("#list-format")).select_by_value("json")
        self.assertEqual(self.save(),
                         vindecode(data, "--format=json", "--column=2", "--check", "--suggest"))

    def test_pasted_text_after_a_csv_file_sets_the_picker_back_to_whole_lines(self):
        self.open_list_view()
        self.open_file("owners.csv", b"Owner,VIN\r\nSmith,RM23N0A123456\r\n")
        self.wait_for_save()
        picker = Select(self.element("#list-column"))
        picker.select_by_visible_text("column 2: VIN")
        self.wait_for(lambda: [row[0] for row in self.rows()] == ["RM23N0A123456"], "the VIN column")
        # Pasted text has no header row: each whole line is a VIN, and the picker says so.
        text = "Jones,RM23UOA174597\nRM23N0A123456"
        self.decode_text(text)
        self.assertEqual([o.text for o in picker.options], ["each whole line"])
        self.assertEqual(picker.first_selected_option.text, "each whole line")
        self.assertFalse(self.element("#list-column").is_enabled())
        self.assertEqual([row[0] for row in self.rows()], ["JONES,RM23UOA174597", "RM23N0A123456"])
        self.assertEqual(self.save(), vindecode(text.encode(), "--format=csv"))

    def test_a_row_broken_by_a_stray_quote_is_said_and_saved_as_vindecode_saves_it(self):
        self.open_list_view()
        # Row 2's stray quote would run its cell on into row 3; row 3's cells begin formulas.
        data = (b'Owner,VIN,Notes\r\n"Smith, J,RM23N0A123456,x\r\n'
                b'=1+1,JH23J0B100001,"=HYPERLINK(""x"")"\r\n')
        self.open_file("stray-quote.csv", data)
        self.wait_for_save()
        Select(self.element("#list-column")).select_by_visible_text("column 2: VIN")
        self.wait_for(lambda: [row[0] for row in self.rows()] == ["JH23J0B100001"], "row 3 decoded")
        self.assertEqual(self.element("#list-messages").text.splitlines(),
                         ["vindecode: row 2: text after a cell's closing quote; the row is read to "
                          "its line end with its quotes as text, and not decoded"])
        saved = self.save()
        self.assertEqual(saved, vindecode(data, "--format=csv", "--column=2", status=1))
        self.assertIn(b"\r\n'=1+1,JH23J0B100001,\"'=HYPERLINK(\"\"x\"\")\",JH23J0B100001,", saved)

    def set_options(self, *wanted):
        """Ticks the list view's options named by their ids in `wanted`, and clears the others."""
        for option in ("list-check", "list-suggest", "list-duplicates", "list-explain"):
            box = self.element(f"#{option}")
            if box.is_selected() != (option in wanted):
                box.click()

    def test_marked_duplicates_and_explained_lines_save_what_vindecode_writes(self):
        self.open_list_view()
        # Lines 1 and 4 are one car (year 0, plant A, sequence 123456), as are lines 3 and 5;
        # the blank line 2 still counts. Lines 7 and 8 share a plant code that is no plant's,
        # so they are no duplicates.
        text = ("RM23N0A123456\n\nRM23N0A123457\nrm21n0a123456\nRM23N0A123457\n"
                "XS29L9B111149\nRM23N0Z123456\nRM23N0Z123456")
        self.decode_text(text)
        self.set_options("list-duplicates")
        self.wait_for(lambda: self.head()[-1] == "Duplicate of" and len(self.rows()) == 7,
                      "the Duplicate of column")
        self.assertEqual([row[-1] for row in self.rows()], ["", "", "1", "3", "", "", ""])
        # A registry's CSV: the header is row 1, row 3 has no VIN, row 4 is row 2's car.
        registry = b"Owner,VIN\r\nSmith,RM23N0A123456\r\nJones,\r\nBrown,rm21n0a123456\r\n"
        cases = [
            ("csv", ["list-duplicates"], ["--duplicates"]),
            ("json", ["list-duplicates", "list-explain"], ["--duplicates", "--explain"]),
            ("csv", ["list-explain", "list-check", "list-suggest"], ["--explain", "--check", "--suggest"]),
            ("json", ["list-duplicates", "list-check", "list-suggest"],
             ["--duplicates", "--check", "--suggest"]),
        ]
        for source in ("text", "registry"):
            if source == "registry":
                self.open_file("registry.csv", registry)
                self.wait_for_save()
                Select(self.element("#list-column")).select_by_visible_text("column 2: VIN")
            for format_name, ticked, options in cases:
                with self.subTest(source=source, format=format_name, options=options):
                    Select(self.element("#list-format")).select_by_value(format_name)
                    self.set_options(*ticked)
                    if source == "text":
                        expected = vindecode(text.encode(), f"--format={format_name}", *options)
                    else:
                        expected = vindecode(registry, f"--format={format_name}", "--column=2", *options)
                    self.assertEqual(self.save(), expected)
        self.set_options("list-duplicates", "list-check")
        self.wait_for(lambda: self.head()[-1] == "Duplicate of" and len(self.rows()) == 2,
                      "the registry's rows")
        self.assertEqual([(row[0], row[-1]) for row in self.rows()], [("2", ""), ("4", "2")])

    def test_a_row_explained_on_demand(self):
        self.open_list_view()
        self.decode_text("rm23n0a123456")
        self.assertEqual(self.rows(), [FULL_BLOCK])
        self.element("#list-table tbody button.vin").click()
        box = self.wait_for(lambda: (lambda e: e if e.is_displayed() else None)(
            self.element("#list-explanation")), "the explanation")
        self.assertEqual(self.element("#list-explanation-title").text, "How RM23N0A123456 reads")
        lines = [[cell.text for cell in row.find_elements(By.CSS_SELECTOR, "th, td")]
                 for row in box.find_elements(By.CSS_SELECTOR, "tbody tr")]
        self.assertEqual([line[0] for line in lines], ["Model year", "Make", "Model", "Body style",
                                                       "Engine", "Assembly plant", "Sequence"])
        self.assertEqual(lines[0][1], "position 6")
        self.assertEqual(lines[1][1], "positions 1 and 6")  # R's make reads the year too
        self.assertIn("383 4bbl V8, RoadRunner, 335HP", lines[4][2])
        self.element("#list-explanation-close").click()
        self.wait_for(lambda: not self.element("#list-explanation").is_displayed(), "it to close")

    def test_files_that_are_not_plain_text_are_named(self):
        self.open_list_view()
        cases = [
            ("bom.txt", b"\xef\xbb\xbfRM23N0A123456\r\n", "UTF-8 byte-order mark"),
            ("wide.txt", "\ufeffRM23N0A123456\r\n".encode("utf-16-le"), "UTF-16 text (little-endian"),
            ("wide-be.txt", "\ufeffRM23N0A123456\n".encode("utf-16-be"), "UTF-16 text (big-endian"),
        ]
        for name, data, said in cases:
            self.open_file(name, data)
            self.wait_for(lambda: said in self.element("#list-warning").text, f"the warning for {name}")
            self.assertIn(f'"{name}"', self.element("#list-warning").text)
            self.wait_for_save()
            self.assertEqual(self.rows(), [FULL_BLOCK], name)  # the first VIN is whole
        self.open_file("picture.png", b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR")
        self.wait_for(lambda: "binary file" in self.element("#list-warning").text, "the binary warning")
        self.open_file("plain.txt", b"RM23N0A123456\n")
        self.wait_for_save()
        self.assertFalse(self.element("#list-warning").is_displayed())


class WindowBase(BrowserTest):
    """The program's window, opened; its controls found as a screen reader finds them."""

    def setUp(self):
        super().setUp()
        self.wait_for(lambda: self.entry_or_none() is not None, "the window to open")

    def window(self, title):
        found = self.driver.find_elements(By.CSS_SELECTOR, f'[role="dialog"][aria-label="{title}"]')
        return found[0] if found and found[0].is_displayed() else None

    def entry_or_none(self):
        found = self.driver.find_elements(By.CSS_SELECTOR, '[role="dialog"] input[aria-label="Enter VIN"]')
        return found[0] if found else None

    def type(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def click(self, target):
        ActionChains(self.driver).move_to_element(target).click().perform()

    def focused_id(self):
        return self.js("return document.activeElement.dataset.id || null")

    def entry_state(self):
        return self.js("const e = arguments[0]; return [e.value, e.selectionStart, e.selectionEnd]",
                       self.entry_or_none())

    def list_count(self):
        # Read in one step: the lines are drawn again as the list changes.
        return int(self.js("return document.querySelector('[role=\"listbox\"] [role=\"option\"]')"
                           "?.getAttribute('aria-setsize') ?? 0"))

    def ended_text(self):
        ended = self.element("#ended")
        return ended.text if ended.is_displayed() else None

    def clear_entry(self):
        self.type(Keys.END, *([Keys.BACKSPACE] * 30))

    def alt(self, letter):
        ActionChains(self.driver).key_down(Keys.ALT).send_keys(letter).key_up(Keys.ALT).perform()

    def reload(self):
        self.reload_at(PAGE.as_uri())

    def reload_at(self, address):
        self.driver.get("about:blank")
        self.driver.get(address)
        self.wait_for(lambda: self.entry_or_none() is not None, "the window to open")

    def forget_kept_results(self):
        """The page opened afresh with no results kept from an earlier test."""
        self.js("localStorage.clear()")
        self.reload()

    def decode(self, vin):
        self.clear_entry()
        self.type(vin, Keys.ENTER)
        self.wait_for(lambda: self.list_lines()[:1] == [vin.upper()], f"{vin} decoded")


class WindowTest(WindowBase):
    """The same scenarios as the desktop window's: keys typed to the page, clicks at points."""

    def test_opens_with_the_prompt_selected_and_decode_disabled(self):
        self.assertEqual(self.entry_state(), ["ENTER VIN", 0, 9])
        self.assertEqual(self.focused_id(), "102")
        self.assertEqual(self.control("Decode!").get_attribute("aria-disabled"), "true")
        self.type(Keys.ENTER)  # Enter decodes nothing while "Decode!" is disabled
        self.assertEqual(self.list_lines(), [])

    def test_lower_case_shows_upper_case_and_enter_and_a_click_decode(self):
        self.type("rm23n0a123456")
        self.assertEqual(self.entry_state()[0], "RM23N0A123456")
        self.assertEqual(self.control("Decode!").get_attribute("aria-disabled"), "false")
        self.type(Keys.ENTER)
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the eight lines")
        self.clear_entry()
        self.assertEqual(self.control("Decode!").get_attribute("aria-disabled"), "true")
        self.type("rm23n0")
        self.click(self.control("Decode!"))
        newer = ["RM23N0", "1970", "Belvedere", "RoadRunner", "2-door Hard Top",
                 "383 4bbl V8, RoadRunner, 335HP", "Unknown assembly plant", ""]
        self.wait_for(lambda: self.list_lines() == newer, "the newer block on top")
        self.assertEqual(self.list_count(), 16)
        # The older block lies below: the wheel over the list shows it.
        listbox = self.driver.find_element(By.CSS_SELECTOR, '[role="listbox"]')
        ActionChains(self.driver).scroll_from_origin(
            ScrollOrigin.from_element(listbox), 0, 300).perform()
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the older block below")
        # The entry kept its text and the focus: Enter decodes it again.
        self.assertEqual(self.focused_id(), "102")

    def test_clicking_or_double_clicking_a_line_does_nothing(self):
        self.type("rm23n0a123456", Keys.ENTER)
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the eight lines")
        line = self.driver.find_elements(By.CSS_SELECTOR, '[role="option"]')[2]
        ActionChains(self.driver).move_to_element(line).click().double_click().perform()
        self.wait_for(lambda: self.element('[role="option"][aria-selected="true"]').text == "Belvedere",
                      "the line to be selected")
        self.assertEqual(self.list_lines(), FULL_BLOCK)
        self.assertEqual(self.list_count(), 8)
        self.assertIsNone(self.ended_text())

    def test_characters_outside_windows_1252_are_taken_as_the_desktop_window_takes_them(self):
        self.type("rm23n0a1234é\u2603")  # é has a Windows-1252 byte, the snowman none
        self.assertEqual(self.entry_state()[0], "RM23N0A1234É?")
        self.type(Keys.ENTER)
        self.wait_for(lambda: self.list_lines()[:1] == ["RM23N0A1234É?"], "the VIN line")
        self.assertEqual(self.list_lines()[7], "0234É?")

    def test_takes_twenty_five_characters_and_decodes_twenty_four(self):
        self.type("RM23N0A123456ABCDEFGHIJKLMNOPQRSTUVWXYZ")
        self.assertEqual(self.entry_state()[0], "RM23N0A123456ABCDEFGHIJKL")
        self.type(Keys.ENTER)
        self.wait_for(lambda: self.list_lines()[:1] == ["RM23N0A123456ABCDEFGHIJK"], "the VIN line")
        self.assertEqual(self.list_lines()[1:], FULL_BLOCK[1:])

    def test_tab_moves_along_the_tab_stops_skipping_a_disabled_one(self):
        order = []
        for _ in range(3):
            self.type(Keys.TAB)
            order.append(self.focused_id())
        self.assertEqual(order, ["105", "106", "102"])  # "Decode!" is disabled: skipped
        self.type("R")
        order = []
        for _ in range(4):
            self.type(Keys.TAB)
            order.append(self.focused_id())
        self.assertEqual(order, ["103", "105", "106", "102"])
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertEqual(self.focused_id(), "106")

    def test_about_from_the_menu_closes_only_by_ok(self):
        self.type("rm23")
        self.click(self.driver.find_element(By.CSS_SELECTOR, '[role="menubar"] [role="menuitem"]'))
        items = self.driver.find_elements(By.CSS_SELECTOR, '[role="menu"] [role="menuitem"]')
        self.assertEqual(items[0].text, "About...")
        self.assertEqual(items[1].text.split(), ["Quit", "ALT+F4"])
        self.click(items[0])
        about = self.wait_for(lambda: self.window("About"), "the About box")
        self.assertEqual(about.get_attribute("aria-modal"), "true")
        for text in ["Fendral VIN Decoder", "v2.01", "Author: Harrowind", "12/28/1998"]:
            self.assertIn(text, about.text)
        self.type(Keys.ESCAPE)
        self.click(self.control("Exit"))  # the main window takes no input meanwhile
        self.assertIsNotNone(self.window("About"))
        self.click(self.control("OK"))
        self.wait_for(lambda: self.window("About") is None, "the About box to close")
        self.assertEqual(self.entry_state(), ["RM23", 4, 4])
        self.assertEqual(self.focused_id(), "102")
        # By the keyboard: Alt+M opens the menu, A chooses About, Enter is OK.
        self.alt("m")
        self.type("a")
        self.wait_for(lambda: self.window("About"), "the About box by the keyboard")
        self.type(Keys.ENTER)
        self.wait_for(lambda: self.window("About") is None, "Enter to close it")

    def test_escape_and_quit_end_the_program_with_status_one(self):
        self.type(Keys.ESCAPE)
        self.wait_for(lambda: self.ended_text(), "the page to say the program ended")
        self.assertIn("ended, with exit status 1", self.ended_text())
        self.assertIsNone(self.window("Fendral VIN Decoder!"))
        self.click(self.element("#start-again"))
        self.wait_for(lambda: self.window("Fendral VIN Decoder!"), "the program to start again")
        self.assertEqual(self.entry_state(), ["ENTER VIN", 0, 9])
        self.alt("m")
        self.type("q")
        self.wait_for(lambda: self.ended_text(), "Quit to end the program")
        self.assertIn("ended, with exit status 1", self.ended_text())
        self.click(self.element("#start-again"))
        self.wait_for(lambda: self.window("Fendral VIN Decoder!"), "the program to start again")
        self.click(self.element('[role="dialog"] [aria-label="Close"]'))
        self.wait_for(lambda: self.ended_text(), "the close box to end the program")
        self.assertIn("ended, with exit status 1", self.ended_text())

    def test_screen_readers_find_roles_and_names(self):
        window = self.window("Fendral VIN Decoder!")
        self.assertEqual(window.get_attribute("role"), "dialog")
        self.assertEqual(self.element('[role="menubar"] [role="menuitem"]').text, "Menu")
        self.assertEqual(self.entry_or_none().get_attribute("aria-label"), "Enter VIN")
        for name in ["Decode!", "Exit"]:
            self.assertEqual(self.control(name).get_attribute("role"), "button")
        self.assertEqual(self.element('[role="listbox"]').get_attribute("aria-label"), "Results")
        self.assertEqual(self.element('img.icon').get_attribute("alt"), "Fendral VIN Decoder")

    def test_a_screenshot_for_the_readme(self):
        self.type("rm23n0a123456", Keys.ENTER)
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the eight lines")
        self.driver.save_screenshot(str(SCREENSHOT))


# Keys as the DevTools protocol's Input.dispatchKeyEvent gives them: key, code, virtual key.
KEYS = {
    "Escape": ("Escape", 27), "Enter": ("Enter", 13), "ArrowDown": ("ArrowDown", 40),
    "ArrowUp": ("ArrowUp", 38), "F6": ("F6", 117), "F10": ("F10", 121), "Tab": ("Tab", 9),
    "ArrowRight": ("ArrowRight", 39), " ": ("Space", 32), "F4": ("F4", 115),
    "Home": ("Home", 36), "End": ("End", 35),
}
ALT, SHIFT = 1, 8  # the protocol's modifier bits


class DevToolsBase(WindowBase):
    """Input through the DevTools protocol, as the browser's own input path delivers it, and
    what a screen reader finds in Chromium's accessibility tree."""

    def press(self, key, modifiers=0):
        if key in KEYS:
            code, virtual = KEYS[key]
            text = {"text": "\r"} if key == "Enter" else {}
        else:  # a letter
            code, virtual, text = f"Key{key.upper()}", ord(key.upper()), {"text": key}
        for kind in ("keyDown", "keyUp"):
            self.cdp("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                     windowsVirtualKeyCode=virtual, modifiers=modifiers,
                     **(text if kind == "keyDown" else {}))

    def box(self, target):
        return self.js("return arguments[0].getBoundingClientRect().toJSON()", target)

    def centre(self, target):
        box = self.box(target)
        return box["x"] + box["width"] / 2, box["y"] + box["height"] / 2

    def mouse_click(self, target, button="left"):
        x, y = self.centre(target)
        buttons = {"left": 1, "right": 2}[button]
        self.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        self.cdp("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button=button,
                 buttons=buttons, clickCount=1)
        self.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button=button,
                 buttons=0, clickCount=1)

    def open_menu(self):
        return self.wait_for(lambda: (self.driver.find_elements(
            By.CSS_SELECTOR, '[role="dialog"] [role="menu"]') or [None])[0], "a menu")

    def menu_or_none(self):
        found = self.driver.find_elements(By.CSS_SELECTOR, '[role="dialog"] [role="menu"]')
        return found[0] if found else None

    def highlighted(self):
        """The text of the menu item that the focused menu names as its active one."""
        return self.js("const m = document.activeElement;"
                       "const id = m && m.getAttribute('aria-activedescendant');"
                       "return id ? document.getElementById(id).textContent : null")

    def ax_nodes(self):
        """What a screen reader finds: the accessibility tree's nodes that are not ignored."""
        nodes = self.cdp("Accessibility.getFullAXTree")["nodes"]
        return [n for n in nodes if not n.get("ignored")]

    def ax_focused(self):
        """The role and name of the node that has the focus (the page itself aside)."""
        for node in self.ax_nodes():
            if node["role"]["value"] != "RootWebArea" and any(
                    p["name"] == "focused" and p["value"]["value"] for p in node.get("properties", [])):
                return node["role"]["value"], node.get("name", {}).get("value", "")
        return None

    def ax_names(self):
        return {n.get("name", {}).get("value", "") for n in self.ax_nodes()}


class InputPathTest(DevToolsBase):
    """Paths off the desktop's table: the menus' keys, a clipboard, a composing keyboard, the
    way out of the window, and what assistive technology sees."""

    def test_the_entry_menu_takes_the_keys_and_escape_only_closes_it(self):
        self.type("rm23")
        for opens in ("right click", "shift+F10"):
            with self.subTest(opens=opens):
                if opens == "right click":
                    self.mouse_click(self.entry_or_none(), "right")
                else:
                    self.press("F10", SHIFT)
                menu = self.open_menu()
                self.assertEqual(self.js("return document.activeElement"), menu)
                self.assertEqual(self.ax_focused()[0], "menu")
                self.assertIsNone(self.highlighted())
                # The arrows go over every item, a greyed one too (Undo, with nothing to undo).
                self.press("ArrowDown")
                self.assertEqual(self.highlighted(), "Undo")
                self.press("ArrowDown")
                self.assertEqual(self.highlighted(), "Cut")
                self.press("ArrowUp")
                self.press("ArrowUp")
                self.assertEqual(self.highlighted(), "Select All")
                self.press("Escape")
                self.wait_for(lambda: self.menu_or_none() is None, "Escape to close the menu")
                self.assertIsNone(self.ended_text())
                self.assertEqual(self.focused_id(), "102")
                self.assertEqual(self.entry_state(), ["RM23", 4, 4])
        # A letter is the item's mnemonic, not a character for the entry.
        self.mouse_click(self.entry_or_none(), "right")
        self.open_menu()
        self.press("a")
        self.wait_for(lambda: self.menu_or_none() is None, "Select All to close the menu")
        self.assertEqual(self.entry_state(), ["RM23", 0, 4])
        # Enter chooses the highlighted item: Cut empties the entry.
        self.press("F10", SHIFT)
        self.open_menu()
        self.press("ArrowDown")
        self.press("ArrowDown")
        self.press("Enter")
        self.wait_for(lambda: self.entry_state() == ["", 0, 0], "Cut")
        self.assertEqual(self.control("Decode!").get_attribute("aria-disabled"), "true")
        self.assertIsNone(self.ended_text())

    def test_the_menu_bar_gives_the_focus_to_its_menu(self):
        self.alt("m")
        menu = self.open_menu()
        self.assertEqual(self.js("return document.activeElement"), menu)
        self.assertEqual(self.highlighted(), "About...")
        self.assertEqual(self.ax_focused()[0], "menu")
        self.press("ArrowDown")
        self.assertTrue(self.highlighted().startswith("Quit"))
        self.press("Escape")  # to the bar, highlighted: the bar holds the focus
        self.wait_for(lambda: self.menu_or_none() is None, "the popup to close")
        self.assertEqual(self.highlighted(), "Menu")
        self.press("Escape")
        self.wait_for(lambda: self.focused_id() == "102", "the focus back in the entry")
        self.assertIsNone(self.ended_text())

    def test_alt_space_opens_the_system_menu_as_the_window_styles_allow(self):
        def menu_items():
            return [(i.text.split("\n")[0], i.get_attribute("aria-disabled"))
                    for i in self.open_menu().find_elements(By.CSS_SELECTOR, '[role="menuitem"]')]
        self.type("rm23")
        self.press(" ", ALT)
        # The main window can be moved, minimized and closed; not sized nor maximized.
        self.assertEqual(menu_items(), [("Restore", "true"), ("Move", "false"), ("Size", "true"),
                                        ("Minimize", "false"), ("Maximize", "true"),
                                        ("Close", "false")])
        self.assertEqual(self.highlighted(), "Restore")
        self.assertEqual(self.ax_focused()[0], "menu")
        self.press("n")  # Minimize, then Restore from the same menu
        self.wait_for(lambda: self.menu_or_none() is None, "Minimize to close the menu")
        self.assertIn("minimized", self.window("Fendral VIN Decoder!").get_attribute("class"))
        self.press(" ", ALT)
        self.assertEqual(menu_items()[0], ("Restore", "false"))
        self.press("r")
        self.wait_for(lambda: "minimized" not in self.window("Fendral VIN Decoder!")
                      .get_attribute("class"), "Restore")
        # Escape closes the menu and leaves menu mode on it: a letter types nothing, a second
        # Escape gives the keys back to the entry.
        self.press(" ", ALT)
        self.open_menu()
        self.press("Escape")
        self.wait_for(lambda: self.menu_or_none() is None, "Escape to close the menu")
        self.press("x")
        self.press("Escape")
        self.wait_for(lambda: self.focused_id() == "102", "the focus back in the entry")
        self.press("x")
        self.wait_for(lambda: self.entry_state() == ["RM23X", 5, 5], "the letter typed")
        self.assertIsNone(self.ended_text())
        # Move: the arrows move the window, Escape puts it back, Enter leaves it moved.
        window = self.window("Fendral VIN Decoder!")
        def left():
            return self.js("return arguments[0].getBoundingClientRect().left", window)
        start = left()
        for ends in ("Escape", "Enter"):
            self.press(" ", ALT)
            self.open_menu()
            self.press("m")
            self.press("ArrowRight")
            self.wait_for(lambda: left() > start, "the window moved")
            self.press(ends)
            self.assertEqual(left() == start, ends == "Escape")
        self.press("x")
        self.wait_for(lambda: self.entry_state() == ["RM23XX", 6, 6], "the keys back in the entry")
        # Close is the dialog's close command: the program ends as by Escape.
        self.press(" ", ALT)
        self.open_menu()
        self.press("c")
        self.wait_for(lambda: self.ended_text(), "the program to end")

    def test_alt_shift_space_opens_the_system_menu_and_alt_f4_there_ends_the_program(self):
        # Shift with Alt+Space opens the menu as Alt+Space does. The browser keeps a real Alt+F4
        # for itself; where the page hears it, in the open menu or in the menu mode that Escape
        # leaves on it, it is the window's close command.
        for escaped in (False, True):
            with self.subTest(escaped=escaped):
                self.press(" ", ALT | SHIFT)
                self.open_menu()
                self.assertEqual(self.highlighted(), "Restore")
                if escaped:
                    self.press("Escape")
                    self.wait_for(lambda: self.menu_or_none() is None, "Escape to close the menu")
                self.press("F4", ALT)
                self.wait_for(lambda: self.ended_text(), "Alt+F4 to end the program")
                self.assertIn("ended, with exit status 1", self.ended_text())
                self.click(self.element("#start-again"))
                self.wait_for(lambda: self.window("Fendral VIN Decoder!"),
                              "the program to start again")

    def test_paste_takes_the_system_clipboard(self):
        self.cdp("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        # Another program put a VIN on the system's clipboard.
        self.cdp("Runtime.evaluate", expression="navigator.clipboard.writeText('RM23N0A123456')",
                 awaitPromise=True, userGesture=True)
        self.mouse_click(self.entry_or_none(), "right")
        self.open_menu()
        paste = self.driver.find_element(By.XPATH, '//*[@role="menuitem" and normalize-space(.)="Paste"]')
        self.assertEqual(paste.get_attribute("aria-disabled"), "false")
        self.press("p")
        self.wait_for(lambda: self.entry_state() == ["RM23N0A123456", 13, 13], "the pasted VIN")
        self.type(Keys.ENTER)
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the pasted VIN decoded")
        # Where the page may not read it, Paste has only the program's own clipboard, empty.
        self.cdp("Browser.setPermission", permission={"name": "clipboard-read"}, setting="denied")
        self.driver.get(PAGE.as_uri())
        self.wait_for(lambda: self.entry_or_none() is not None, "the window to open")
        self.mouse_click(self.entry_or_none(), "right")
        self.open_menu()
        paste = self.driver.find_element(By.XPATH, '//*[@role="menuitem" and normalize-space(.)="Paste"]')
        self.assertEqual(paste.get_attribute("aria-disabled"), "true")

    def test_a_composing_keyboard_types_its_word_once(self):
        # A phone's keyboard with suggestions shows the word growing, then commits it.
        for word in (["r", "rm", "rm2"], ["3", "3n", "3n0"]):
            for shown in word:
                self.cdp("Input.imeSetComposition", text=shown, selectionStart=len(shown),
                         selectionEnd=len(shown))
            before = self.entry_state()[0]
            self.assertTrue(before.endswith(word[-1]), before)
            self.cdp("Input.insertText", text=word[-1])
        self.wait_for(lambda: self.entry_state() == ["RM23N0", 6, 6], "each word once")
        self.assertEqual(self.control("Decode!").get_attribute("aria-disabled"), "false")

    def test_a_held_scroll_arrow_repeats(self):
        self.type("rm23n0a123456")
        for _ in range(4):
            self.press("Enter")
        self.wait_for(lambda: self.list_count() == 32, "four blocks")
        self.assertEqual(self.top_line(), 1)
        x, y = self.centre(self.element('[role="listbox"] .arrow.down'))
        self.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        self.cdp("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left",
                 buttons=1, clickCount=1)
        # One press alone scrolls one line; held, the arrow goes on.
        self.wait_for(lambda: self.top_line() >= 4, "the held arrow to repeat")
        self.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left",
                 buttons=0, clickCount=1)
        self.assertEqual(self.focused_id(), "102")

    def caret_shown(self):
        """Whether the entry's caret is painted now: None where it is not there at all."""
        return self.js("const c = document.querySelector('.edit-caret');"
                       "return c.offsetParent ? getComputedStyle(c).visibility === 'visible' : null")

    def watch_caret_at_keys(self):
        """From now on, for each key that goes down: whether the caret was painted just before
        it, and whether it is painted once the page has moved it for the key. Both are read in
        the page at that moment, however late the test itself looks."""
        self.js("window.caretAtKeys = [];"
                "addEventListener('keydown', () => {"
                "  const caret = document.querySelector('.edit-caret');"
                "  const painted = () => getComputedStyle(caret).visibility === 'visible';"
                "  const before = painted();"
                "  const moved = new MutationObserver(() => {"
                "    moved.disconnect(); caretAtKeys.push([before, painted()]); });"
                "  moved.observe(caret, {attributes: true});"
                "}, true)")

    def test_the_caret_blinks_and_hides_while_another_window_is_active(self):
        self.assertIsNone(self.caret_shown())  # the prompt is selected: no caret
        self.press("r")
        seen = set()
        self.wait_for(lambda: seen.add(self.caret_shown()) or seen >= {True, False}, "a blink")
        self.assertNotIn(None, seen)
        # A key shows the caret at once, also one typed while the blink has it hidden.
        self.watch_caret_at_keys()

        def key_typed_while_hidden():
            if self.caret_shown() is False:
                self.press("m")
            return any(not before for before, _ in self.js("return caretAtKeys"))
        self.wait_for(key_typed_while_hidden, "a key typed while the blink hid the caret")
        self.assertNotIn(False, [after for _, after in self.js("return caretAtKeys")])
        self.alt("m")
        self.type("a")
        self.wait_for(lambda: self.window("About"), "the About box")
        self.assertIsNone(self.caret_shown())
        self.press("Enter")
        self.wait_for(lambda: self.window("About") is None, "the About box to close")
        self.wait_for(lambda: self.caret_shown() is not None, "the caret back")

    def test_a_vin_wider_than_the_entry_starts_inside_its_margin(self):
        # The entry's text starts inside its 2-pixel edge by a pixel and half the font's average
        # character (6 pixels at 11 px: the margin is 4), and a caret gone out of view brings
        # the text round by whole characters, as the desktop's entry does.
        vin = "RM23N0A123456RM23N0A12345"
        entry = self.entry_or_none()
        for key in vin.lower():
            self.press(key)
        self.wait_for(lambda: self.entry_state()[0] == vin, "the VIN typed")
        text_left = 2 + 4
        inner = self.box(entry)["width"] - 2 * text_left
        # The width of each of the VIN's beginnings, whole pixels, as the window measures them.
        widths = self.js("const c = document.createElement('canvas').getContext('2d');"
                         "c.font = getComputedStyle(arguments[0]).font;"
                         "return Array.from(arguments[1], (_, i) => Math.round(c.measureText("
                         "arguments[1].slice(0, i + 1)).width))", entry, vin)
        self.assertGreater(widths[-1], inner, "the VIN is wider than the entry")

        def dark_columns():
            self.js("document.querySelectorAll('.edit-caret').forEach(c => c.hidden = true)")
            rows = self.painted(entry)
            width = int(self.box(entry)["width"])
            columns = [x for x in range(3, width - 3)
                       if any(max(rows[y * width + x]) < 90 for y in range(3, len(rows) // width - 3))]
            return (columns[0], columns[-1]) if columns else (None, None)
        self.press("Home")
        self.wait_for(lambda: self.entry_state()[1:] == [0, 0], "the caret at the start")
        # "R" has a pixel of side bearing: its stem stands a pixel past where the text starts.
        self.assertIn(dark_columns()[0], (6, 7))
        self.press("End")
        self.wait_for(lambda: self.entry_state()[1:] == [25, 25], "the caret at the end")
        # Gone out on the right with the text's end, the caret brings the end into view: the
        # text is shown from the first character after which the rest fits the inner width,
        # so its end stands short of the margin by what is left of a character.
        first = next(i for i in range(1, len(vin)) if widths[-1] - widths[i - 1] <= inner)
        end = text_left + widths[-1] - widths[first - 1]
        self.assertLess(end, text_left + inner, "the end short of the margin")
        # "5" has a pixel or two of side bearing on its right.
        self.assertIn(dark_columns()[1], (end - 2, end - 1))

    def test_f6_leads_out_of_the_window_and_back(self):
        self.forget_kept_results()
        self.press("Tab")
        self.assertEqual(self.focused_id(), "105")  # Tab stays in the window
        self.press("F6")  # on to the results kept, none yet: the part itself
        self.assertEqual(self.ax_focused(), ("complementary", "Results kept"))
        self.press("F6")
        self.assertEqual(self.js("return document.activeElement.id"), "show-list")
        self.press("Enter")  # the page's own button now has the keys
        self.wait_for(lambda: self.element("#list-view").is_displayed(), "the list view")
        self.press("F6")
        self.assertEqual(self.js("return document.activeElement.id"), "list-text")
        self.press("F6")
        self.assertEqual(self.js("return document.activeElement.id"), "show-window")
        self.press("Enter")
        self.wait_for(lambda: self.focused_id() == "105", "the window's focus back in it")
        self.press("F6", SHIFT)
        self.assertEqual(self.js("return document.activeElement.id"), "show-list")
        self.press("F6")
        self.assertEqual(self.focused_id(), "105", "back where the window's focus was")
        # The way is said where a screen reader reads it.
        bar = [n for n in self.ax_nodes() if n["role"]["value"] == "navigation"][0]
        self.assertIn("F6", bar["description"]["value"])

    def test_buttons_answer_a_click_made_by_assistive_technology(self):
        self.type("rm23n0a123456")
        # element.click(), as voice control and screen readers press a button.
        self.js("arguments[0].click()", self.control("Decode!"))
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the decode")
        # A click that WebDriver makes at the element's place reaches it: the etched frame
        # that lies over the entry and the buttons takes none.
        self.entry_or_none().click()
        self.assertEqual(self.focused_id(), "102")
        self.alt("m")
        self.type("a")
        self.wait_for(lambda: self.window("About"), "the About box")
        # The owner's controls stay in a screen reader's reach while the modal box is open.
        names = self.ax_names()
        self.assertIn("OK", names)
        self.assertTrue({"Decode!", "Exit", "Enter VIN", "Results"} <= names, names)
        self.js("arguments[0].click()", self.control("OK"))
        self.wait_for(lambda: self.window("About") is None, "OK to close the About box")
        self.assertTrue({"Decode!", "Exit", "Enter VIN"} <= self.ax_names())
        self.assertEqual(self.focused_id(), "102")
        self.control("Exit").click()
        self.wait_for(lambda: self.ended_text(), "Exit to end the program")

    def test_the_windows_stand_and_look_as_their_styles_say(self):
        desktop = self.box(self.element("#desktop"))
        main = self.window("Fendral VIN Decoder!")
        for name in ("Fendral VIN Decoder!", "About"):
            if name == "About":
                self.alt("m")
                self.type("a")
                self.wait_for(lambda: self.window("About"), "the About box")
            with self.subTest(window=name):
                w = self.box(self.window(name))
                visible_bottom = min(desktop["bottom"], self.js("return innerHeight"))
                self.assertAlmostEqual(w["x"] + w["width"] / 2, desktop["x"] + desktop["width"] / 2, delta=1)
                self.assertAlmostEqual(w["y"] + w["height"] / 2, (desktop["y"] + visible_bottom) / 2, delta=1)
        # About has no menu: its client area follows its caption.
        about = self.window("About")
        caption = self.box(about.find_element(By.CSS_SELECTOR, ".caption"))
        client = self.box(about.find_element(By.CSS_SELECTOR, ".client"))
        self.assertLessEqual(client["y"] - caption["bottom"], 1)
        self.type(Keys.ENTER)
        self.wait_for(lambda: self.window("About") is None, "the About box to close")
        # A press on the title bar leaves the caret and selection in the entry.
        self.mouse_click(main.find_element(By.CSS_SELECTOR, ".caption .title"))
        self.assertEqual(self.focused_id(), "102")
        self.assertEqual(self.entry_state(), ["ENTER VIN", 0, 9])
        # The minimize box shrinks the window to its caption, and then restores it.
        self.mouse_click(main.find_element(By.CSS_SELECTOR, '[aria-label="Minimize"]'))
        self.wait_for(lambda: not self.entry_or_none().is_displayed(), "the window minimized")
        self.assertNotIn("Enter VIN", self.ax_names())
        self.assertLess(self.box(main)["height"], 30)
        self.mouse_click(main.find_element(By.CSS_SELECTOR, '[aria-label="Restore"]'))
        self.wait_for(lambda: self.entry_or_none().is_displayed(), "the window restored")
        self.assertEqual(self.focused_id(), "102")
        self.type("r")
        self.assertEqual(self.entry_state(), ["R", 1, 1])


class PhoneTest(BrowserTest):
    """A phone's width: the window scaled to fit it, and a tap as the touch screen gives it."""
    SIZE = (390, 800)

    def test_fits_the_width_and_works_by_touch(self):
        window = self.wait_for(lambda: (lambda w: w if w and w.is_displayed() else None)(
            (self.driver.find_elements(By.CSS_SELECTOR, '[role="dialog"]') or [None])[0]),
            "the window")
        width = self.js("return document.documentElement.clientWidth")
        box = self.js("return arguments[0].getBoundingClientRect().toJSON()", window)
        self.assertLessEqual(box["right"], width)
        self.assertGreater(box["width"], 0.8 * width, "scaled up to the phone's width")
        touch = PointerInput(interaction.POINTER_TOUCH, "finger")
        # A phone's keyboard sends text, not keys: as an input method commits it.
        self.driver.execute_cdp_cmd("Input.insertText", {"text": "rm23n0a123456"})
        actions = ActionBuilder(self.driver, mouse=touch)
        actions.pointer_action.move_to(self.control("Decode!")).pointer_down().pointer_up()
        actions.perform()
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the lines after a tap")


class TouchTabletTest(BrowserTest):
    """A tablet's touch screen, wide enough that the window needs no scaling to fit: every
    target is still large enough for a finger."""
    SIZE = (820, 1000)
    TARGETS = (".caption-button", ".menubar-item", ".button", ".edit", ".scrollbar .arrow",
               ".listbox .line", ".menu-item")

    def setUp(self):
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 5})
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.setTouchEmulationEnabled",
                        {"enabled": False})
        super().setUp()

    def test_every_target_is_at_least_24_pixels(self):
        self.assertTrue(self.js("return matchMedia('(pointer: coarse)').matches"))
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, '[role="dialog"] .edit'), "the window")
        self.driver.execute_cdp_cmd("Input.insertText", {"text": "rm23n0a123456"})
        for _ in range(2):  # sixteen lines: the list shows its scroll bar
            self.tap(self.control("Decode!"))
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, ".scrollbar:not([hidden])"),
                      "the scroll bar")
        self.tap(self.element('[role="menubar"] [role="menuitem"]'))
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, ".menu-item"), "the menu")
        sizes = self.js("""return arguments[0].flatMap((selector) =>
            [...document.querySelectorAll('[role="dialog"] ' + selector)]
              .filter((e) => e.offsetWidth > 0)
              .map((e) => [selector, e.getBoundingClientRect().width, e.getBoundingClientRect().height]))""",
                        list(self.TARGETS))
        self.assertEqual({selector for selector, _, _ in sizes}, set(self.TARGETS))
        small = [size for size in sizes if min(size[1:]) < 23.99]
        self.assertEqual(small, [])
        window = self.element('[role="dialog"]')
        self.assertLessEqual(self.js("return arguments[0].getBoundingClientRect().right", window),
                             self.js("return document.documentElement.clientWidth"))


class NarrowTouchTabletTest(TouchTabletTest):
    SIZE = (600, 900)


def contrast(first, second):
    """The contrast ratio of two sRGB colours, as WCAG reckons it."""
    def luminance(colour):
        linear = [c / 255 / 12.92 if c <= 10 else ((c / 255 + 0.055) / 1.055) ** 2.4 for c in colour]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


class ForcedColoursTest(WindowBase):
    """High contrast, as Windows forces its colours on every page: each state that the window
    tells by a colour of its own stays visible in the system's colours."""

    def setUp(self):
        self.emulate(("forced-colors", "active"))
        super().setUp()

    def system_colour(self, name):
        """The RGB colour that a system colour keyword stands for here, over Canvas."""
        return tuple(self.js(
            "const probe = document.body.appendChild(document.createElement('i'));"
            "probe.style.color = arguments[0];"
            "const [r, g, b, a = 1] = getComputedStyle(probe).color.match(/[0-9.]+/g).map(Number);"
            "probe.remove(); return [r, g, b].map((c) => Math.round(c * a + 255 * (1 - a)))", name))

    def darkest(self, target, inset):
        return min(self.painted(target, inset), key=sum)

    def test_each_state_stays_visible_in_system_colours(self):
        canvas, button_face = self.system_colour("Canvas"), self.system_colour("ButtonFace")
        button_text, gray_text = self.system_colour("ButtonText"), self.system_colour("GrayText")
        main = self.window("Fendral VIN Decoder!")
        for name in ("Minimize", "Close"):
            with self.subTest(box=name):  # the glyph, inside the box's frame
                glyph = self.painted(main.find_element(By.CSS_SELECTOR, f'[aria-label="{name}"]'), 2)
                self.assertGreater(sum(p == button_text for p in glyph), 4)
        decode = self.control("Decode!")
        self.assertEqual(self.darkest(decode, 3), gray_text, "a disabled Decode! is greyed")
        self.type("rm23n0a123456")
        self.wait_for(lambda: self.darkest(decode, 3) == button_text, "Decode! enabled, in ButtonText")
        self.type(Keys.ENTER)
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the decode")
        highlighted = ('[role="listbox"] [role="option"]:nth-child(3)', '[role="menu"] .highlight')
        self.click(self.element(highlighted[0]))
        self.alt("m")
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, highlighted[1]), "the open menu")
        for selector in highlighted:
            with self.subTest(highlighted=selector):  # drawn on Highlight, not on the page's ground
                pixels = self.painted(self.element(selector), 1)
                self.assertLess(sum(p in (canvas, button_face) for p in pixels), len(pixels) / 2)


class PreferencesTest(WindowBase):
    """A person's settings for less motion and more contrast."""

    def caret_always_on_for_a_blink(self):
        """Whether the entry's caret, sampled in the page at each frame through one whole
        blink of the caret (the window's own period), is painted at every sample."""
        self.js("const caret = document.querySelector('.edit-caret');"
                "const period = parseFloat(getComputedStyle(caret).getPropertyValue('--blink'));"
                "const end = performance.now() + period; window.caretSeen = [];"
                "const sample = () => { caretSeen.push(getComputedStyle(caret).visibility === 'visible');"
                "  if (performance.now() < end) requestAnimationFrame(sample); else caretSeen.done = true; };"
                "sample()")
        self.wait_for(lambda: self.js("return caretSeen.done === true"), "a blink's period sampled")
        return all(self.js("return caretSeen"))

    def test_with_reduced_motion_the_caret_stays_on(self):
        self.emulate(("prefers-reduced-motion", "reduce"))
        self.type("r")
        self.wait_for(lambda: self.js("return document.querySelector('.edit-caret').offsetParent !== null"),
                      "the caret")
        self.assertTrue(self.caret_always_on_for_a_blink())
        self.emulate(("prefers-reduced-motion", "no-preference"))
        self.assertFalse(self.caret_always_on_for_a_blink(), "without the setting it blinks")

    # The page's own greys, each against the ground it is drawn on: text to 7:1, lines to 4.5:1.
    GREYS = (("#last th", "color", 7), ("#list-save", "color", 7),
             ("#list-table th", "border-top-color", 4.5), (".file-button", "border-top-color", 4.5),
             ("nav.views", "border-bottom-color", 4.5))

    def colour_and_ground(self, selector, prop):
        return self.js(
            "const rgb = (c) => c.match(/[0-9.]+/g).map(Number);"
            "let e = document.querySelector(arguments[0]); const colour = rgb(getComputedStyle(e)[arguments[1]]);"
            "while (e && rgb(getComputedStyle(e).backgroundColor)[3] === 0) e = e.parentElement;"
            "return [colour.slice(0, 3), e ? rgb(getComputedStyle(e).backgroundColor).slice(0, 3) : [255, 255, 255]]",
            selector, prop)

    def test_more_contrast_darkens_the_page_greys_and_leaves_the_window(self):
        self.emulate(("prefers-reduced-motion", "reduce"))  # a steady caret in both pictures
        self.type("rm23n0a123456", Keys.ENTER)
        self.wait_for(lambda: self.element("#last").is_displayed(), "the last decode shown")
        main = self.window("Fendral VIN Decoder!")
        window_before = self.painted(main)
        self.emulate(("prefers-reduced-motion", "reduce"), ("prefers-contrast", "more"))
        for selector, prop, least in self.GREYS:
            with self.subTest(grey=selector):
                colour, ground = self.colour_and_ground(selector, prop)
                self.assertGreaterEqual(contrast(colour, ground), least, (colour, ground))
        self.assertEqual(self.painted(main), window_before, "the window is drawn as before")


class SmallPhoneTest(BrowserTest):
    """A 360-pixel phone, the narrowest in common use, by touch: the whole window in view,
    a tap that brings up the keyboard leaves the prompt selected, a swipe scrolls the list."""
    WIDTH, HEIGHT = SMALL_PHONE

    def setUp(self):
        self.emulate_small_phone()
        super().setUp()
        self.entry = self.wait_for(lambda: (self.driver.find_elements(
            By.CSS_SELECTOR, '[role="dialog"] .edit') or [None])[0], "the window")

    def entry_state(self):
        return self.js("const e = arguments[0]; return [e.value, e.selectionStart, e.selectionEnd]",
                       self.entry)

    def decode(self, blocks):
        self.cdp("Input.insertText", text="rm23n0a123456")
        for _ in range(blocks):
            self.tap(self.control("Decode!"))
        self.wait_for(lambda: len(self.list_lines()) and int(self.element('[role="option"]').get_attribute(
            "aria-setsize")) == 8 * blocks, f"{blocks} decodes")

    def test_the_whole_window_is_in_view(self):
        self.decode(2)  # sixteen lines: the list shows its scroll bar
        self.tap(self.element('[role="menubar"] [role="menuitem"]'))
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, ".menu-item"), "the menu")
        width = self.js("return document.documentElement.clientWidth")
        self.assertEqual(width, self.WIDTH)
        boxes = self.js("""return [...document.querySelectorAll(arguments[0])].filter((e) => e.offsetWidth > 0)
            .map((e) => [e.className, e.getBoundingClientRect().left, e.getBoundingClientRect().right])""",
                        '[role="dialog"], [role="dialog"] :is(.caption-button, .menubar-item, .button, '
                        '.edit, .listbox, .scrollbar, .menu-item)')
        self.assertEqual([b for b in boxes if b[1] < 0 or b[2] > width], [])
        self.assertLessEqual(self.js("return document.documentElement.scrollWidth"), width,
                             "nothing to pan to sideways")
        window = self.box(self.element('[role="dialog"]'))
        self.assertGreaterEqual(window["width"], width - 16 - 1, "as large as the width allows")

    def test_the_tap_that_brings_up_the_keyboard_leaves_the_prompt_selected(self):
        self.assertEqual(self.entry_state(), ["ENTER VIN", 0, 9])
        self.tap(self.entry)
        self.assertEqual(self.entry_state(), ["ENTER VIN", 0, 9])
        self.cdp("Input.insertText", text="rm23n0a123456")
        self.wait_for(lambda: self.entry_state() == ["RM23N0A123456", 13, 13], "the VIN typed over the prompt")
        self.tap(self.control("Decode!"))
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the decode")
        # With the keyboard up, a tap places the caret as a click does: past the end, at the end.
        self.tap(self.entry)
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[
            {"x": self.box(self.entry)["right"] - 4, "y": self.box(self.entry)["y"] + 4}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.wait_for(lambda: self.entry_state()[1] == self.entry_state()[2], "the caret placed")

    def swipe(self, target, dy):
        """A finger drawn `dy` pixels down (up, for less than 0) over `target`, in steps."""
        box = self.box(target)
        x, y = box["x"] + box["width"] / 3, box["y"] + box["height"] / 2 - dy / 2
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        for step in range(1, 11):
            self.cdp("Input.dispatchTouchEvent", type="touchMove",
                     touchPoints=[{"x": x, "y": y + dy * step / 10}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def test_a_swipe_scrolls_the_list_and_a_tap_selects(self):
        self.decode(3)
        listbox = self.element('[role="listbox"]')
        # Three lines a notch, as the wheel turns it: a finger drawn up over seven lines' height
        # turns it two notches on.
        line = self.box(self.element('[role="option"]'))["height"]
        self.swipe(listbox, -7 * line)
        self.wait_for(lambda: self.top_line() == 7, "the list scrolled six lines")
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, '[aria-selected="true"]'), [])
        self.swipe(listbox, 7 * line)
        self.wait_for(lambda: self.top_line() == 1, "the list scrolled back")
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, '[aria-selected="true"]'), [])
        self.tap(self.element('[role="option"]:nth-child(2)'))
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, '[aria-selected="true"]'),
                      "a line selected")
        self.assertEqual(self.element('[aria-selected="true"]').get_attribute("aria-posinset"), "2")


class KeptResultsTest(WindowBase):
    """The window's results kept beside it by the page, through a reload and a new start, and
    what the page shows of the last decode. Wide enough that they stand beside the window."""
    SIZE = (1100, 800)

    def setUp(self):
        super().setUp()
        self.forget_kept_results()

    def kept(self):
        return self.js("return document.getElementById('kept-text').textContent")

    def as_vindecode_writes(self, *vins):
        return vindecode(b"", *vins).decode()

    def test_kept_through_a_reload_and_a_new_start_until_cleared(self):
        self.decode("rm23n0a123456")
        self.decode("rm23n0")
        both = self.as_vindecode_writes("RM23N0", "RM23N0A123456")  # newest first
        self.wait_for(lambda: self.kept() == both, "both results kept")
        window = self.window("Fendral VIN Decoder!").rect
        self.assertLessEqual(window["x"] + window["width"], self.element("#kept").rect["x"], "beside the window")
        self.reload()
        self.assertEqual(self.kept(), both)
        self.assertEqual(self.list_lines(), [], "the window starts with an empty list")
        self.type(Keys.ESCAPE)
        self.wait_for(lambda: self.ended_text(), "the program to end")
        self.click(self.element("#start-again"))
        self.wait_for(lambda: self.window("Fendral VIN Decoder!"), "the program to start again")
        self.assertEqual(self.list_lines(), [])
        self.decode("qm23n0a723456")
        self.wait_for(lambda: self.kept() == self.as_vindecode_writes("QM23N0A723456") + "\n" + both,
                      "the new result on top of the kept ones")
        self.click(self.element("#clear-results"))
        self.wait_for(lambda: self.kept() == "", "the results cleared")
        self.assertFalse(self.element("#last").is_displayed())
        self.reload()
        self.assertEqual(self.kept(), "")

    def test_copy_results_puts_them_on_the_clipboard(self):
        self.cdp("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        self.decode("rm23n0a123456")
        self.click(self.element("#copy-results"))
        self.wait_for(lambda: self.element("#kept-status").text == "Copied one result.", "the copy")
        copied = self.cdp("Runtime.evaluate", expression="navigator.clipboard.readText()",
                          awaitPromise=True, userGesture=True)["result"]["value"]
        self.assertEqual(copied, self.as_vindecode_writes("RM23N0A123456"))

    def test_the_last_decode_named_line_by_line_with_a_link_and_a_printed_sheet(self):
        self.decode("rm23n0a1234567890")  # 17 characters: decoded as its first 13
        names = ["VIN", "Model year", "Make", "Model", "Body style", "Engine", "Assembly plant",
                 "Sequence"]
        rows = lambda: self.js("return [...document.querySelectorAll('#last tr')]"
                               ".map((row) => [row.cells[0].textContent, row.cells[1].textContent])")
        self.wait_for(lambda: rows() == [[name, line] for name, line in
                                         zip(names, ["RM23N0A1234567890"] + FULL_BLOCK[1:])], "the named lines")
        self.assertIn("has 17 characters: this decoder reads the 13-character VINs of 1966 to 1974",
                      self.element("#vin-note").text)
        self.decode("rm23n0a123456")
        self.assertEqual(self.element("#vin-note").text, "", "no note for 13 characters")
        link = self.element("#last-link").get_attribute("href")
        self.assertEqual(link, PAGE.as_uri() + "#RM23N0A123456")
        # Printed, the sheet stands alone.
        self.cdp("Emulation.setEmulatedMedia", media="print")
        self.addCleanup(self.cdp, "Emulation.setEmulatedMedia", media="")
        shown = {selector: self.element(selector).is_displayed() for selector in
                 ("#last table", "#last-link", '[role="dialog"]', "nav.views", "#kept-text", "#copy-results")}
        self.assertEqual(shown, {"#last table": True, "#last-link": False, '[role="dialog"]': False,
                                 "nav.views": False, "#kept-text": False, "#copy-results": False})
        self.cdp("Emulation.setEmulatedMedia", media="")
        # A link opened decodes its VIN in the window, and the address keeps it.
        for address in ("#RM23N0A123456", "?vin=rm23n0a123456"):
            with self.subTest(address=address):
                self.driver.get("about:blank")
                self.driver.get(PAGE.as_uri() + address)
                self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the linked VIN decoded")
                self.assertEqual(self.driver.current_url, PAGE.as_uri() + address)

    def test_a_link_decodes_its_vin_wherever_the_windows_focus_is(self):
        # The window has decoded RM23N0 and holds it in the entry; the link's VIN replaces it,
        # whatever has the focus, and the program goes on.
        def tab_to(control):
            for _ in range(5):
                if self.focused_id() == control:
                    return
                self.type(Keys.TAB)
            self.fail(f"no tab stop {control}")

        def open_menu():
            self.alt("m")
            self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, '[role="dialog"] [role="menu"]'),
                          "the menu open")

        cases = [("the entry", lambda: tab_to("102")), ("Decode!", lambda: tab_to("103")),
                 ("Exit", lambda: tab_to("105")), ("the list", lambda: tab_to("106")),
                 ("the menu open", open_menu)]
        for focus, give_focus in cases:
            with self.subTest(focus=focus):
                self.reload()
                self.decode("rm23n0")
                give_focus()
                self.driver.get(PAGE.as_uri() + "#RM23N0A123456")
                self.wait_for(lambda: self.list_lines()[:8] == FULL_BLOCK or self.ended_text(),
                              "the linked VIN decoded")
                self.assertIsNone(self.ended_text())
                self.assertEqual(self.list_lines()[:8], FULL_BLOCK)
                self.assertEqual(self.list_count(), 16, "one decode of the link's VIN")
                self.assertEqual(self.entry_state()[0], "RM23N0A123456")
                self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, '[role="dialog"] [role="menu"]'), [])
                self.assertEqual(self.driver.current_url, PAGE.as_uri() + "#RM23N0A123456")
                self.type("X")  # the program goes on, its focus in the entry after the VIN
                self.wait_for(lambda: self.entry_state()[0] == "RM23N0A123456X", "the entry to take a key")

    def test_the_pages_own_link_decodes_its_vin_even_where_the_address_holds_it(self):
        self.decode("rm23n0a123456")
        for times in (1, 2):  # the second time the address holds the link's VIN already
            with self.subTest(times=times):
                self.click(self.entry_or_none())
                self.clear_entry()
                self.type("rm23n0", Keys.TAB, Keys.TAB)  # the focus on Exit
                self.assertEqual(self.focused_id(), "105")
                self.click(self.element("#last-link"))
                self.wait_for(lambda: self.list_count() == 8 * (times + 1) or self.ended_text(),
                              "the link's VIN decoded")
                self.assertIsNone(self.ended_text())
                self.assertEqual(self.list_lines()[:8], FULL_BLOCK)
                self.assertEqual(self.driver.current_url, PAGE.as_uri() + "#RM23N0A123456")

    def test_a_linked_decode_is_kept_once_the_person_decodes_it(self):
        self.driver.get(PAGE.as_uri() + "#rm23n0a123456")
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the linked VIN decoded")
        self.assertEqual(self.kept(), "", "a link's decode alone is not kept")
        self.reload_at(PAGE.as_uri() + "#rm23n0a123456")  # the address decodes it again
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the linked VIN decoded again")
        self.assertEqual(self.kept(), "")
        self.type(Keys.ENTER)  # the person's own decode of it
        self.wait_for(lambda: self.list_count() == 16, "the second decode")
        self.wait_for(lambda: self.kept() == self.as_vindecode_writes("RM23N0A123456"), "it kept")

    def test_a_link_with_a_control_character_is_said_and_not_decoded(self):
        for address, said in (("?vin=RM23%00N0A123456", "(U+0000) at place 5"),
                              ("#%1BRM23N0A123456", "(U+001B) at place 1"),
                              ("#RM23N0A12345%C2%85", "(U+0085) at place 13")):
            with self.subTest(address=address):
                self.reload_at(PAGE.as_uri() + address)
                note = self.wait_for(lambda: self.element("#link-note").text, "the note")
                self.assertIn(f"The link's VIN has a control character {said}", note)
                self.assertIn("it was not decoded", note)
                self.assertEqual(self.list_lines(), [])
                self.assertEqual(self.entry_state()[0], "ENTER VIN")
        self.driver.get(PAGE.as_uri() + "#RM23N0A123456")  # a good link clears the note
        self.wait_for(lambda: self.list_lines() == FULL_BLOCK, "the linked VIN decoded")
        self.assertEqual(self.element("#link-note").text, "")

    def test_the_newest_results_are_kept_up_to_the_limit_and_the_page_says_so(self):
        limit = KEPT_LIMIT
        self.assertIn(f"the newest {limit}, older ones let go", self.element("#kept").text)
        # Results kept by an earlier page with no limit: two more than the limit, numbered by
        # their sequence, the newest (0) first.
        earlier = [[f"RM23N0A{n:06d}"] + FULL_BLOCK[1:7] + [f"{n:06d}"] for n in range(limit + 2)]
        self.js("localStorage.setItem('fendral-vin-decoder.results', arguments[0])", json.dumps(earlier))
        self.reload()
        vins = lambda: re.findall(r"^VIN: +(\S+)$", self.kept(), re.M)  # noqa: E731
        self.assertEqual(vins(), [f"RM23N0A{n:06d}" for n in range(limit)])
        let_go = f"Only the newest {limit} results are kept: older ones were let go."
        self.assertEqual(self.element("#kept-status").text, let_go)
        self.decode("qm23n0a723456")
        self.decode("rm23n0")
        self.wait_for(lambda: vins()[:2] == ["RM23N0", "QM23N0A723456"], "the two decodes kept")
        self.assertEqual(vins(), ["RM23N0", "QM23N0A723456"] + [f"RM23N0A{n:06d}" for n in range(limit - 2)])
        self.assertEqual(self.element("#kept-status").text, let_go)
        self.reload()
        self.assertEqual(len(vins()), limit)
        self.assertEqual(self.element("#kept-status").text, "", "nothing more let go")

    def test_a_very_long_link_decodes_what_the_entry_holds_at_once(self):
        # A million characters: the window reads the first 24 of a typed VIN, the rest of it
        # turned away with a beep each, and the link is read the same way without a beep.
        vin = "rm23n0a123456abcdefghijkl" + "x" * (1_000_000 - 25)
        self.driver.get_log("browser")  # what the page logged so far
        self.click(self.element("#clear-results"))
        self.driver.get("about:blank")
        self.driver.get(f"{PAGE.as_uri()}?vin={vin}")
        self.wait_for(lambda: self.list_lines() == ["RM23N0A123456ABCDEFGHIJK"] + FULL_BLOCK[1:],
                      "the link decoded promptly", seconds=wait_seconds(10))
        self.assertEqual(self.entry_state()[0], "RM23N0A123456ABCDEFGHIJKL")
        self.assertEqual([entry["message"] for entry in self.driver.get_log("browser")], [])

    def test_leaving_warns_of_a_decoded_list_not_saved(self):
        leaving_is_held = self.leaving_is_held
        self.decode("rm23n0a123456")
        self.assertFalse(leaving_is_held(), "the window's results are kept")
        self.open_list_view()
        self.click(self.element("#list-text"))
        self.type("RM23N0A123456")
        self.click(self.element("#list-decode"))
        self.wait_for_save()
        self.assertTrue(leaving_is_held(), "a list decoded and not saved")
        self.save()
        self.assertFalse(leaving_is_held(), "the list saved")


class PageAccessTest(DevToolsBase):
    """The page as a keyboard-only and a blind user meet it on a desktop's screen, where the
    results kept stand beside the window: each view shown alone, every control of the page in
    the keyboard's reach, a click that no pointer made, and what a screen reader is told.
    NarrowPageAccessTest runs the same where the results kept stand below the window."""
    SIZE = (1280, 800)

    def setUp(self):
        super().setUp()
        self.forget_kept_results()

    def test_each_view_shows_alone_right_below_the_bar(self):
        bar_bottom = self.box(self.element("nav.views"))["bottom"]
        for shown, other in (("list", "window"), ("window", "list")):
            with self.subTest(shown=shown):
                self.mouse_click(self.element(f"#show-{shown}"))
                view = self.element(f"#{shown}-view")
                self.wait_for(view.is_displayed, f"the {shown} view")
                self.assertFalse(self.element(f"#{other}-view").is_displayed())
                self.assertEqual(self.box(view)["top"], bar_bottom)

    def test_with_javascript_off_neither_view_shows(self):
        self.cdp("Emulation.setScriptExecutionDisabled", value=True)
        self.addCleanup(self.cdp, "Emulation.setScriptExecutionDisabled", value=False)
        self.driver.get("about:blank")
        self.driver.get(PAGE.as_uri())
        self.assertEqual([view.is_displayed() for view in self.driver.find_elements(By.TAG_NAME, "main")],
                         [False, False])
        self.assertFalse(self.element("#kept").is_displayed())

    def test_f6_and_tab_reach_every_control_of_the_page(self):
        self.decode("rm23n0a123456")
        self.press("F6")  # out of the window, on to the results kept: Tab goes through them
        reached = [self.ax_focused()]
        for _ in range(3):
            self.press("Tab")
            reached.append(self.ax_focused())
        self.assertEqual(reached, [("link", "Link that decodes this VIN"), ("button", "Print"),
                                   ("button", "Copy results"), ("button", "Clear results")])
        self.press("Enter")  # the page's own button has the keys
        self.wait_for(lambda: self.element("#kept-status").text == "Cleared.", "Clear results")
        self.press("F6")
        self.assertEqual(self.ax_focused(), ("button", "Decode a list"))
        self.press("Tab", SHIFT)
        self.assertEqual(self.ax_focused(), ("button", "The window"))
        self.press("F6", SHIFT)  # back round to the results kept, now none: the part itself
        self.assertEqual(self.ax_focused(), ("complementary", "Results kept"))
        self.press("F6", SHIFT)
        self.assertEqual(self.ax_focused(), ("textbox", "Enter VIN"))
        self.press("Tab")
        self.assertEqual(self.focused_id(), "103", "Tab stays in the window")

    def test_a_click_no_pointer_made_presses_decode_whatever_came_before(self):
        self.type("rm23n0a123456")
        # What came before: a mouse's click on a control, and the lines that click decodes.
        count = 0
        for before, target, decoded in (("the list", lambda: self.element('[role="listbox"]'), 0),
                                        ("the entry", self.entry_or_none, 0),
                                        ("Decode!", lambda: self.control("Decode!"), 8)):
            with self.subTest(before=before):
                self.mouse_click(target())
                count += decoded
                self.wait_for(lambda: self.list_count() == count, f"the click on {before}")
                self.js("arguments[0].click()", self.control("Decode!"))
                count += 8
                self.wait_for(lambda: self.list_count() == count, f"the decode after a click on {before}")
        self.assertEqual(self.list_lines()[:8], FULL_BLOCK)

    def test_two_clicks_on_the_menu_leave_the_focus_in_the_entry(self):
        menu = self.element('[role="menubar"] [role="menuitem"]')
        self.mouse_click(menu)
        self.open_menu()
        self.mouse_click(menu)
        self.wait_for(lambda: self.menu_or_none() is None, "the menu to close")
        self.assertEqual(self.ax_focused(), ("textbox", "Enter VIN"))

    def options(self):
        return [n.get("name", {}).get("value") for n in self.ax_nodes() if n["role"]["value"] == "option"]

    def disabled(self, name):
        node = next(n for n in self.ax_nodes() if n.get("name", {}).get("value") == name)
        return any(p["name"] == "disabled" and p["value"]["value"] for p in node.get("properties", []))

    def test_a_decode_is_said_with_its_lines_named_and_stays_readable_under_about(self):
        self.decode("rm23n0a123456")
        named = ["VIN: RM23N0A123456", "Model year: 1970", "Make: Belvedere", "Model: RoadRunner",
                 "Body style: 2-door Hard Top", "Engine: 383 4bbl V8, RoadRunner, 335HP",
                 "Assembly plant: Lynch Road, Detroit, MI", "Sequence: 023456"]
        self.assertEqual(self.options(), named)
        self.assertEqual(self.list_lines(), FULL_BLOCK, "painted as the values alone")
        # Heard in a live region, whatever the width.
        said = self.js("return [...document.querySelectorAll('[role=status], [aria-live]')]"
                       ".map((region) => region.textContent)")
        self.assertIn(". ".join(named), said)
        # With About open, the window stays in a screen reader's reach, only disabled.
        self.alt("m")
        self.type("a")
        self.wait_for(lambda: self.window("About"), "the About box")
        self.assertEqual(self.options(), named)
        self.assertTrue(self.disabled("Exit"))
        self.assertFalse(self.disabled("OK"))


class NarrowPageAccessTest(PageAccessTest):
    SIZE = (800, 700)


def open_menu_by_keys(test):
    test.alt("m")
    test.open_menu()


def open_about(test):
    open_menu_by_keys(test)
    test.type("a")
    test.wait_for(lambda: test.window("About"), "the About box")


def list_with_results(test):
    test.open_list_view()
    test.element("#list-text").send_keys("rm23n0a123456\nrm23n0")
    test.element("#list-decode").click()
    test.wait_for_save()


def forced_colours_decoded_with_the_menu_open(test):
    test.emulate(("forced-colors", "active"))
    test.decode("rm23n0a123456")
    open_menu_by_keys(test)


class AuditTest(DevToolsBase):
    """axe-core's audit of the page in each state a person meets it in, at a desktop's width:
    no serious or critical finding. NarrowAuditTest audits the same at a tablet's."""
    SIZE = (1280, 800)
    # Each state audited, and how the page gets there from a fresh start; a row more audits
    # one more.
    STATES = {
        "start": lambda test: None,
        "decoded": lambda test: test.decode("rm23n0a123456"),
        "menu open": open_menu_by_keys,
        "About open": open_about,
        "list view with results": list_with_results,
        "forced colours, decoded, menu open": forced_colours_decoded_with_the_menu_open,
    }
    # Findings that stand: the rule's id, and why it cannot change.
    ACCEPTED = {}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        packages = subprocess.run([str(TEST_PACKAGES)], stdout=subprocess.PIPE, text=True, check=True)
        cls.axe = (pathlib.Path(packages.stdout.strip()) / "axe-core/axe.min.js").read_text()
        cls.driver.set_script_timeout(WAIT_SECONDS)

    def audit(self, state):
        """The serious and critical findings of axe-core in `state`, one of STATES, each as its
        rule's id and the elements it names."""
        self.forget_kept_results()
        self.STATES[state](self)
        self.js(self.axe)
        found = self.driver.execute_async_script(
            "axe.run(document, {resultTypes: ['violations']}).then(arguments[0])")["violations"]
        return [(v["id"], [node["target"] for node in v["nodes"]]) for v in found
                if v["impact"] in ("serious", "critical") and v["id"] not in self.ACCEPTED]

    def test_no_serious_or_critical_finding(self):
        for state in self.STATES:
            with self.subTest(state=state):
                self.assertEqual(self.audit(state), [])


class NarrowAuditTest(AuditTest):
    SIZE = (800, 700)


class PhoneAuditTest(AuditTest):
    """The same states on a 360-pixel phone, by touch."""

    def setUp(self):
        self.emulate_small_phone()
        super().setUp()


class MissingCapabilityTest(BrowserTest):
    """A browser without one of what the page runs on: the page says what is missing and what
    still works, and that much works."""

    def open_without(self, name):
        """Opens the page in a browser without `name`; returns what the page says is missing."""
        script = self.cdp("Page.addScriptToEvaluateOnNewDocument", source=f"delete window.{name};")
        try:
            self.driver.get("about:blank")
            self.driver.get(PAGE.as_uri())
            return self.wait_for(lambda: self.element("#missing").text, "the page to say what is missing")
        finally:
            self.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])

    def list_decodes(self):
        return self.js("return !document.getElementById('list-decode').disabled &&"
                       " document.getElementById('show-list').offsetParent !== null")

    def window_decodes(self):
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, '[role="dialog"] input'), "the window")
        ActionChains(self.driver).send_keys("rm23n0a123456", Keys.ENTER).perform()
        self.wait_for(lambda: [line.text for line in self.driver.find_elements(
            By.CSS_SELECTOR, '[role="listbox"] [role="option"]')] == FULL_BLOCK, "the window to decode")

    def test_each_missing_capability_is_named(self):
        cases = [  # what the browser lacks, what the page names, whether the window and the list run
            ("WebAssembly", "runs no WebAssembly", False, False),
            ("DecompressionStream", "has no DecompressionStream", False, False),
            ("ResizeObserver", "has no ResizeObserver", True, True),
            ("Worker", "runs no Web Workers", True, False),
        ]
        for name, said, window_runs, list_runs in cases:
            with self.subTest(missing=name):
                self.assertIn(said, self.open_without(name))
                self.assertEqual(self.list_decodes(), list_runs)
                if window_runs:
                    self.window_decodes()
                else:
                    self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, '[role="dialog"]'), [])

    def test_results_kept_show_without_webassembly(self):
        self.window_decodes()
        self.open_without("WebAssembly")
        self.assertIn("VIN:            RM23N0A123456",
                      self.js("return document.getElementById('kept-text').textContent"))

    def test_with_javascript_off_the_page_says_so(self):
        self.cdp("Emulation.setScriptExecutionDisabled", value=True)
        self.addCleanup(self.cdp, "Emulation.setScriptExecutionDisabled", value=False)
        self.driver.get("about:blank")
        self.driver.get(PAGE.as_uri())
        text = self.element("body").text
        self.assertIn("runs on JavaScript, which is off in this browser", text)
        self.assertFalse(self.element("nav.views").is_displayed())


class PageTest(BrowserTest):
    def test_the_page_loads_nothing_from_a_network(self):
        resources = self.driver.execute_script(
            "return performance.getEntriesByType('resource').map(e => e.name)")
        self.assertEqual([r for r in resources if not r.startswith(("data:", "blob:"))], [])
        limit = int(next(line for line in (ROOT / "web/page-size-limit").read_text().splitlines()
                         if not line.startswith("#")))
        self.assertLessEqual(PAGE.stat().st_size, limit, "the page's size goal")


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
