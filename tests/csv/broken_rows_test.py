#!/usr/bin/env python3
"""vindecode --column on 1,000 random CSV files, valid and broken, row by row.

Each file is a header and rows of an id, a VIN and a note, written as a spreadsheet writes
them (quoted cells, doubled quotes, notes over two lines), and in some files a few rows broken
by a stray quote: an opening quote that never closes where it should, text after a closing
quote, or a quote inside an unquoted cell. Python's csv module in strict mode must read every
valid file as it was made and refuse each with a stray opening or closing quote. vindecode must
write every row that is not broken once, in its place, with its own cells and its own VIN
decoded, say each broken row by its number and decode nothing from it, write CSV that reads
back strictly, and end with status 0 for a valid file and 1 for a broken one.

Usage: broken_rows_test.py VINDECODE
"""
import csv
import io
import random
import subprocess
import sys

VINS = ["RM23N0A123456", "JH23J0B100001", "VL29G0E160820", "XS29L9B111149", "R"]
RECORD_COLUMNS = 8  # vin and the seven decoded fields
BREAKS = ["opening quote", "text after closing quote", "quote in unquoted cell"]


def quoted(cell):
    return '"' + cell.replace('"', '""') + '"'


def written(cell, rng):
    if any(c in cell for c in ',"\r\n') or rng.random() < 0.2:
        return quoted(cell)
    return cell


def note(rng):
    words = ["mint", "say \"hi\"", "a, b", "two\r\nlines", "red", ""]
    # A note never begins with a comma or a quote: a stray quote before it could then close
    # at its opening quote as valid CSV, which no reader can tell from a real one.
    return rng.choice(words) + rng.choice(["", " x"])


def broken(kind, cell_id, vin):
    if kind == "opening quote":
        return f'"{cell_id} J,{vin},n'
    if kind == "text after closing quote":
        return f'"{cell_id}"x,{vin},n'
    return f'{cell_id} "J",{vin},n'


def make_file(rng):
    rows, lines, broken_rows = [], ["id,VIN,note"], {}
    for number in range(2, 2 + rng.randint(1, 12)):
        cells = [f"c{number}", rng.choice(VINS), note(rng)]
        if rng.random() < 0.15:
            kind = rng.choice(BREAKS)
            broken_rows[number] = kind
            lines.append(broken(kind, cells[0], cells[1]))
        else:
            lines.append(",".join(written(c, rng) for c in cells))
        rows.append((number, cells))
    ending = rng.choice(["\r\n", "\n"])
    text = ending.join(lines) + (ending if rng.random() < 0.8 else "")
    return text, rows, broken_rows


def strict_rows(text):
    return list(csv.reader(io.StringIO(text, newline=""), strict=True))


def check_file(vindecode, text, rows, broken_rows):
    if not any(kind != "quote in unquoted cell" for kind in broken_rows.values()):
        # Python's strict reader takes a quote inside an unquoted cell as text.
        got = strict_rows(text)[1:]
        want = [cells if n not in broken_rows else got[i] for i, (n, cells) in enumerate(rows)]
        assert got == want, (text, got)
    else:
        try:
            strict_rows(text)
        except csv.Error:
            pass
        else:
            raise AssertionError(f"the strict reader took a broken file: {text!r}")

    run = subprocess.run([vindecode, "--column=VIN", "--format=csv", "--csv-raw"],
                         input=text.encode(), capture_output=True, timeout=30)
    out = strict_rows(run.stdout.decode())  # raises where a cell runs on into the next row
    assert len(out) == 1 + len(rows), (text, out)
    said = [line for line in run.stderr.decode().splitlines()]
    want_said = [f"vindecode: row {n}:" for n in sorted(broken_rows)]
    assert [line.split(" ", 3)[:3] for line in said] == [w.split(" ") for w in want_said], (text, said)
    for (number, cells), record in zip(rows, out[1:]):
        decoded = record[-RECORD_COLUMNS:]
        if number in broken_rows:
            assert decoded == [""] * RECORD_COLUMNS, (text, number, record)
        else:
            assert record[:3] == cells, (text, number, record)
            assert decoded[0] == cells[1], (text, number, record)
    assert run.returncode == (1 if broken_rows else 0), (text, run.returncode)


def main():
    vindecode = sys.argv[1]
    rng = random.Random(4180)
    files = broken_files = 0
    for _ in range(1000):
        text, rows, broken_rows = make_file(rng)
        check_file(vindecode, text, rows, broken_rows)
        files += 1
        broken_files += bool(broken_rows)
    print(f"broken_rows_test: {files} files, {broken_files} with broken rows, every row in place")


if __name__ == "__main__":
    main()
