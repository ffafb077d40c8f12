#!/usr/bin/python3
"""The version record of a Windows program, as its file carries it.

    version_record.py PROGRAM.exe [KEY]

With a KEY (e.g. FileVersion), prints that key's text; without, prints each key and its text,
a line each, KEY=TEXT. The release takes the product's name, maker and version from here, so
that the installer and the file names say what the program itself says.
"""
import sys

import pefile

# The record's one string table: U.S. English, code page 1252.
STRING_TABLE = b"040904E4"


def read(program):
    """Returns the keys and texts of the program's version record, in their order."""
    pe = pefile.PE(program, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key != b"StringFileInfo":
            continue
        for table in info.StringTable:
            if table.LangID.upper() == STRING_TABLE:
                return {key.decode("cp1252"): text.decode("cp1252")
                        for key, text in table.entries.items()}
    raise SystemExit(f"version_record: {program} has no version record for {STRING_TABLE.decode()}")


def main(argv):
    if len(argv) not in (2, 3):
        raise SystemExit("usage: version_record.py PROGRAM.exe [KEY]")
    record = read(argv[1])
    if len(argv) == 3:
        if argv[2] not in record:
            raise SystemExit(f"version_record: no {argv[2]} in the version record of {argv[1]}")
        print(record[argv[2]])
    else:
        for key, text in record.items():
            print(f"{key}={text}")


if __name__ == "__main__":
    main(sys.argv)
