"""Benchmarks of the page in headless Chromium, each with a floor measured in the same run:
  - first paint of the page opened from disk, against a blank page opened the same way;
  - one decode in the window: Enter pressed in the entry until the eight lines are in the page
    and until the next frame, against the next frame after pressing nothing;
  - the results kept beside the window: the page to a ready window and one decode, with as many
    kept as the page keeps and with 30,000 left by a page that kept them all, each against none
    kept, the cases interleaved;
  - the list view: 1,000,000 VINs of real shape decoded into a CSV ready to save, against
    vindecode doing the same natively, timed through the driver and by the page itself, and
    beside it the two parts of the page's work that are the browser's own: taking the same
    number of bytes into a Blob in the worker's pieces, and drawing the table's rows; and
    once each, with the peak memory of the page's renderer and of the browser: a file of 1 GiB
    saved to a file as it is decoded (the page served from this machine's loopback, the file the
    browser writes in the page's own storage), and a file of 200 MiB whose records are held for
    a Save link.
Prints median and minimum of each. Run by scripts/bench-web."""

import functools
import http.server
import json
import threading

import pathlib
import re
import random
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/web"))
from browser import start_browser, stop_browser  # noqa: E402
import chromium_memory  # noqa: E402
from list_view_test import PICKER  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

PAGE = ROOT / "build/web/fendral-vin-decoder.html"
# The size of the pieces the list view's worker hands the page its records in.
_piece = re.search(r"^const PIECE_SIZE = (\d+) << (\d+);$",
                   (ROOT / "web/page/list_worker.js").read_text(), re.M)
PIECE_SIZE = int(_piece[1]) << int(_piece[2])
VINDECODE = ROOT / "build/release/bin/vindecode"
KEPT_LIMIT = int(re.search(r"^const KEPT_LIMIT = (\d+);$", (ROOT / "web/page/page.js").read_text(), re.M)[1])
KEPT_KEY = "fendral-vin-decoder.results"
KEPT_RUNS = 15
KEPT_ROUNDS = 5
KEPT_BEFORE_A_LIMIT = 30_000
PAINT_RUNS = 15
DECODE_RUNS = 50
LIST_RUNS = 5
LIST_SIZE = 1_000_000
STREAMED_FILE_SIZE = 1 << 30
HELD_FILE_SIZE = 200 << 20


def report(name, samples, floor_name, floor):
    print(f"{name}: median {statistics.median(samples):.1f} ms, min {min(samples):.1f} ms "
          f"({len(samples)} runs); {floor_name}: median {statistics.median(floor):.1f} ms, "
          f"min {min(floor):.1f} ms")


def first_paint(driver, url):
    """Milliseconds from the start of navigation to the page's first paint."""
    driver.get(url)
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        new PerformanceObserver((list, observer) => {
          const paint = list.getEntries().find(e => e.name === 'first-paint');
          if (paint) { observer.disconnect(); done(paint.startTime); }
        }).observe({type: 'paint', buffered: true});""")


# Enter goes to the page as the browser hands a key press to it; the lines are in the page when
# the handler returns, painted at the next frame.
DECODE_SCRIPT = """
const [runs, done] = arguments;
const entry = document.querySelector('[role="dialog"] input');
const key = (type) => entry.dispatchEvent(new KeyboardEvent(type,
    {key: 'Enter', code: 'Enter', keyCode: 13, bubbles: true, cancelable: true}));
const handled = [], painted = [], floor = [];
const frame = (then) => requestAnimationFrame(() => setTimeout(then, 0));
let i = 0;
function step() {
  const start = performance.now();
  key('keydown');
  key('keyup');
  handled.push(performance.now() - start);
  frame(() => {
    painted.push(performance.now() - start);
    const idle = performance.now();
    frame(() => {
      floor.push(performance.now() - idle);
      if (++i < runs) step(); else done({handled, painted, floor});
    });
  });
}
step();
"""


def decode_in_window(driver):
    driver.get(PAGE.as_uri())
    entry = None
    while entry is None:
        found = driver.find_elements(By.CSS_SELECTOR, '[role="dialog"] input')
        entry = found[0] if found else time.sleep(0.01)
    entry.send_keys("RM23N0A123456")
    lines = driver.execute_async_script(DECODE_SCRIPT, DECODE_RUNS)
    count = driver.execute_script(
        "return document.querySelector('[role=option]').getAttribute('aria-setsize')")
    assert int(count) == 8 * DECODE_RUNS, f"{count} lines after {DECODE_RUNS} decodes"
    report("one decode, lines in the page", lines["handled"], "next frame, nothing pressed",
           lines["floor"])
    report("one decode, to the next frame", lines["painted"], "next frame, nothing pressed",
           lines["floor"])


# The time from the start of navigation to the frame that shows the window's entry.
WATCH_READY_SCRIPT = """
new MutationObserver((_, observer) => {
  if (!document.querySelector('[role="dialog"] input')) return;
  observer.disconnect();
  requestAnimationFrame(() => setTimeout(() => { window.readyAt = performance.now(); }));
}).observe(document, {childList: true, subtree: true});
"""


def kept_results(count):
    """`count` decodes as the page keeps them (its eight lines, VIN first), of real shape."""
    vins = realistic_vins(count).decode().split()
    return [[vin, "1970", "Belvedere", "RoadRunner", "2-door Hard Top",
             "383 4bbl V8, RoadRunner, 335HP", "Lynch Road, Detroit, MI", vin[-6:]] for vin in vins]


def with_kept(driver, stored):
    """Opens the page afresh with `stored` (JSON, or None for nothing) as its kept results."""
    if stored is None:
        driver.execute_script("localStorage.clear()")
    else:
        driver.execute_script("localStorage.setItem(arguments[0], arguments[1])", KEPT_KEY, stored)
    driver.get("about:blank")
    driver.get(PAGE.as_uri())
    while (ready := driver.execute_script("return window.readyAt")) is None:
        time.sleep(0.005)
    return ready


def kept_results_bench(driver):
    """The page to a ready window and one decode, with results kept and with none, interleaved."""
    cases = {"none kept": None,
             f"{KEPT_LIMIT:,} kept (the most kept)": json.dumps(kept_results(KEPT_LIMIT)),
             f"{KEPT_BEFORE_A_LIMIT:,} left by a page with no limit": json.dumps(
                 kept_results(KEPT_BEFORE_A_LIMIT))}
    script = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_READY_SCRIPT})
    try:
        driver.get(PAGE.as_uri())
        ready = {name: [] for name in cases}
        for _ in range(KEPT_RUNS):
            for name, stored in cases.items():
                ready[name].append(with_kept(driver, stored))
        decoded = {name: [] for name in list(cases)[:2]}
        for _ in range(KEPT_ROUNDS):
            for name in decoded:
                with_kept(driver, cases[name])
                driver.find_element(By.CSS_SELECTOR, '[role="dialog"] input').send_keys("RM23N0A123456")
                decoded[name] += driver.execute_async_script(DECODE_SCRIPT, DECODE_RUNS // KEPT_ROUNDS)["painted"]
        driver.execute_script("localStorage.clear()")
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})
    floor = ready["none kept"]
    for name, samples in list(ready.items())[1:]:
        report(f"to a ready window, {name}", samples, "none kept", floor)
        print(f"  ratio of medians {statistics.median(samples) / statistics.median(floor):.2f}")
    samples, floor = decoded.values()
    report(f"one decode to the next frame, {KEPT_LIMIT:,} kept", samples, "none kept", floor)
    print(f"  ratio of medians {statistics.median(samples) / statistics.median(floor):.2f}")


# The page's own time for a list: from the file input's change event (caught on the window,
# before the page's handler) until the frame that shows the Save link enabled (and the table's
# rows with it), free of the driver's round trips.
WATCH_LIST_SCRIPT = """
const save = document.querySelector('#list-save');
window.listTimes = {};
window.addEventListener('change', () => { window.listTimes.start = performance.now(); },
    {capture: true, once: true});
const observer = new MutationObserver(() => {
  if (save.getAttribute('aria-disabled') === 'false') {
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => { window.listTimes.ready = performance.now(); }));
  }
});
observer.observe(save, {attributes: true, attributeFilter: ['aria-disabled']});
"""


def list_decode(driver, path):
    """Opens `path` in the list view, waits until its records are ready to save and returns
    the page's own milliseconds for it."""
    driver.execute_script(WATCH_LIST_SCRIPT)
    driver.find_element(By.CSS_SELECTOR, "#list-file").send_keys(str(path))
    while not (times := driver.execute_script("return window.listTimes")).get("ready"):
        time.sleep(0.005)
    return times["ready"] - times["start"]


# What the page pays the browser to hold records for a Save link, with no decoding: the same
# number of bytes taken into Blobs a piece at a time, then one Blob of them all until it reads.
BLOB_FLOOR_SCRIPT = """
const [size, pieceSize, done] = arguments;
const piece = new Uint8Array(pieceSize).fill(0x41);
const start = performance.now();
const pieces = [];
for (let at = 0; at < size; at += pieceSize) {
  pieces.push(new Blob([piece.subarray(0, Math.min(pieceSize, size - at))]));
}
const blob = new Blob(pieces);
blob.slice(0, 1).arrayBuffer().then(() => blob.slice(blob.size - 1).arrayBuffer())
    .then(() => done(performance.now() - start));
"""

# What the table's rows cost the page to draw, with no decoding: the rows of the last run put
# back into the table, until the frame that shows them is made.
TABLE_FLOOR_SCRIPT = """
const done = arguments[0];
const body = document.querySelector('#list-table tbody');
const rows = [...body.children];
const frame = (then) => requestAnimationFrame(() => setTimeout(then, 0));
body.replaceChildren();
frame(() => {
  const start = performance.now();
  body.append(...rows);
  frame(() => done({ms: performance.now() - start, rows: rows.length}));
});
"""


def wait_until(condition, seconds=900):
    end = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > end:
            raise TimeoutError("the page did not get there")
        time.sleep(0.02)


def large_list_run(driver, path, choice, done):
    """Opens `path` in the list view, answers the question about its records' size with a click
    on `choice`, and waits until `done()`: the seconds taken and the peak memory meanwhile."""
    status = lambda: driver.find_element(By.CSS_SELECTOR, "#list-status").text  # noqa: E731
    chromium_memory.reset_peaks(driver)
    idle = chromium_memory.peaks(driver)
    start = time.perf_counter()
    driver.find_element(By.CSS_SELECTOR, "#list-file").send_keys(str(path))
    wait_until(lambda: "The records come to about" in status())
    asked = status()
    driver.find_element(By.CSS_SELECTOR, choice).click()
    wait_until(done)
    seconds = time.perf_counter() - start
    peaks = chromium_memory.peaks(driver)
    vins = path.stat().st_size // 14
    print(f"list view, a file of {path.stat().st_size >> 20} MiB ({vins:,} VINs) to CSV, "
          f"{'saved to a file as decoded' if 'save-to' in choice else 'held for a Save link'}: "
          f"{seconds:.1f} s, once; peak memory: page's renderer {peaks['renderer']:.0f} MiB, "
          f"browser {peaks['browser']:.0f} MiB (idle page: {idle['renderer']:.0f} and "
          f"{idle['browser']:.0f} MiB); asked: {asked}; {status()}")


def large_lists(work):
    """The list view's two ways with records too many to hold well, each in a fresh browser."""
    block = realistic_vins(LIST_SIZE)
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=str(PAGE.parent))
    handler.log_message = lambda *args: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        for size, choice, done in (
                (STREAMED_FILE_SIZE, "#list-save-to", lambda d: "Saved in" in d.find_element(
                    By.CSS_SELECTOR, "#list-status").text),
                (HELD_FILE_SIZE, "#list-hold", lambda d: d.find_element(
                    By.CSS_SELECTOR, "#list-save").get_attribute("aria-disabled") == "false")):
            path = work / "large.txt"
            with path.open("wb") as out:
                for _ in range(size // len(block)):
                    out.write(block)
            driver = start_browser(work)
            try:
                driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PICKER})
                driver.get(f"http://127.0.0.1:{server.server_port}/{PAGE.name}")
                driver.find_element(By.CSS_SELECTOR, "#show-list").click()
                large_list_run(driver, path, choice, lambda: done(driver))
            finally:
                stop_browser(driver)
            path.unlink()
    finally:
        server.shutdown()
        server.server_close()


def realistic_vins(count):
    """VINs drawn from the codes each position takes, so no short list repeats."""
    rng = random.Random(1970)
    lines = []
    for _ in range(count):
        lines.append("".join([
            rng.choice("BCDJLPRVWY"), rng.choice("EHKLMNPSTX"), rng.choice(("21", "23", "27",
            "29", "41", "45", "46", "65")), rng.choice("ABCDEFGHJKLMNPRTUVZ"),
            rng.choice("0123456789"), rng.choice("ABCDEFGR"), str(rng.randint(1, 6)),
            f"{rng.randrange(100000):05d}"]))
    return ("\n".join(lines) + "\n").encode()


def main():
    work = pathlib.Path(tempfile.mkdtemp(prefix="web-bench-"))
    blank = work / "blank.html"
    blank.write_text("<!DOCTYPE html><title>blank</title><p>blank</p>")
    driver = start_browser(work)
    try:
        page, floor = [], []
        for _ in range(PAINT_RUNS):
            page.append(first_paint(driver, PAGE.as_uri()))
            floor.append(first_paint(driver, blank.as_uri()))
        report("first paint from disk", page, "blank page", floor)

        decode_in_window(driver)
        kept_results_bench(driver)

        data = realistic_vins(LIST_SIZE)
        path = work / "million.txt"
        path.write_bytes(data)
        native = []
        for _ in range(LIST_RUNS):
            # From the file to a file, on one thread, as the list view reads a file and makes
            # its CSV: the measure the page is held to.
            with open(path, "rb") as source, open(work / "native.csv", "wb") as sink:
                start = time.perf_counter()
                subprocess.run([str(VINDECODE), "--jobs=1", "--format=csv"], stdin=source,
                               stdout=sink, check=True)
                native.append(1000 * (time.perf_counter() - start))
        driver.get(PAGE.as_uri())
        driver.find_element(By.CSS_SELECTOR, "#show-list").click()
        records = (work / "native.csv").stat().st_size
        decoded, in_page, blob_floor, table_floor = [], [], [], []
        for _ in range(LIST_RUNS):
            start = time.perf_counter()
            in_page.append(list_decode(driver, path))
            decoded.append(1000 * (time.perf_counter() - start))
            blob_floor.append(driver.execute_async_script(BLOB_FLOOR_SCRIPT, records, PIECE_SIZE))
            table = driver.execute_async_script(TABLE_FLOOR_SCRIPT)
            table_floor.append(table["ms"])
        report(f"list view, {LIST_SIZE:,} VINs to CSV, through the driver", decoded,
               "vindecode --jobs=1 file to file", native)
        report(f"list view, {LIST_SIZE:,} VINs to CSV, file chosen to Save enabled", in_page,
               "vindecode --jobs=1 file to file", native)
        report(f"  the browser's part: {records / 2**20:.1f} MiB into Blobs of "
               f"{PIECE_SIZE >> 20} MiB, until it reads", blob_floor,
               f"the table's {table['rows']:,} rows drawn", table_floor)
    finally:
        stop_browser(driver)
    large_lists(work)


if __name__ == "__main__":
    main()
