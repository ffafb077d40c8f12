#!/usr/bin/python3
"""Builds the Windows installer with wixl, the same bytes from the same commit.

    build_msi.py PROGRAMS_DIR ICON COMMIT EPOCH OUT.msi [VERSION]

PROGRAMS_DIR holds fendral-vin-decoder.exe and vindecode.exe; the product's name, maker,
version, description and web page come from the window program's version record. COMMIT and
EPOCH (its time, as SOURCE_DATE_EPOCH) fix what wixl would otherwise take from the moment and
from chance: the files' times in the cabinet, the package code and the summary information's
times. VERSION stands in for the record's version, for the test of an upgrade from an earlier
one.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import uuid
import xml.etree.ElementTree as ElementTree

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

import version_record  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE / "fendral-vin-decoder.wxs"
PROGRAMS = ("fendral-vin-decoder.exe", "vindecode.exe")
WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
# A FILETIME counts 100 ns steps from 1601; Unix time counts seconds from 1970.
FILETIME_OF_UNIX_EPOCH = 116444736000000000


def upgrade_code():
    """The UpgradeCode written in the installer's source: the one home of the product's identity."""
    product = ElementTree.parse(SOURCE).getroot().find(f"{WIX}Product")
    return uuid.UUID(product.get("UpgradeCode"))


def installed_kib(programs):
    """The space the installed programs take, in KiB as "Apps and features" shows a size: each
    file's bytes, rounded up to whole KiB."""
    return sum(-(-(pathlib.Path(programs) / name).stat().st_size // 1024) for name in PROGRAMS)


def query(database, sql):
    q = Libmsi.Query.new(database, sql)
    q.execute(None)
    rows = []
    while (record := q.fetch()) is not None:
        rows.append([record.get_string(i) for i in range(1, record.get_field_count() + 1)])
    q.close()
    return rows


def execute(database, sql):
    q = Libmsi.Query.new(database, sql)
    q.execute(None)
    q.close()


def finish(path, package_code, epoch):
    """Points each shortcut at its component's file, writes the registry after the product's
    entry is made, and fixes the summary information."""
    database = Libmsi.Database.new(str(path), Libmsi.DbFlags.TRANSACT, None)
    key_paths = dict(query(database, "SELECT `Component`, `KeyPath` FROM `Component`"))
    for shortcut, component in query(database, "SELECT `Shortcut`, `Component_` FROM `Shortcut`"):
        # A plain shortcut to the file, not an advertised one (whose target is a feature).
        execute(database, "UPDATE `Shortcut` SET `Target` = '[#" + key_paths[component]
                + "]' WHERE `Shortcut` = '" + shortcut + "'")
    # RegisterProduct writes the "Apps and features" entry with a size of its own reckoning (0
    # under Wine): the installer's own values in that entry come after it, so that they stand.
    [[registered]] = query(database, "SELECT `Sequence` FROM `InstallExecuteSequence` "
                           "WHERE `Action` = 'RegisterProduct'")
    execute(database, f"UPDATE `InstallExecuteSequence` SET `Sequence` = {int(registered) + 1} "
            "WHERE `Action` = 'WriteRegistryValues'")
    info = Libmsi.SummaryInfo.new(database, 3)
    info.set_string(Libmsi.Property.UUID, "{" + str(package_code).upper() + "}")
    filetime = FILETIME_OF_UNIX_EPOCH + epoch * 10_000_000
    info.set_filetime(Libmsi.Property.CREATED_TM, filetime)
    info.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
    info.persist()
    database.commit()


def main(argv):
    if len(argv) not in (6, 7):
        raise SystemExit(__doc__.strip().splitlines()[2].strip())
    programs, icon, commit, epoch, out = argv[1:6]
    epoch = int(epoch)
    record = version_record.read(pathlib.Path(programs) / PROGRAMS[0])
    version = argv[6] if len(argv) == 7 else record["FileVersion"]
    upgrade = upgrade_code()
    # A new product code for each version, as a major upgrade needs; a new package code for
    # each different package.
    product_code = uuid.uuid5(upgrade, f"product {version}")
    package_code = uuid.uuid5(upgrade, f"package {version} {commit}")

    with tempfile.TemporaryDirectory() as stage:
        stage = pathlib.Path(stage)
        shutil.copyfile(SOURCE, stage / SOURCE.name)
        shutil.copyfile(icon, stage / "icon1.ico")
        for name in PROGRAMS:
            shutil.copyfile(pathlib.Path(programs) / name, stage / name)
        for staged in stage.iterdir():
            os.utime(staged, (epoch, epoch))  # the cabinet keeps each file's time
        variables = {
            "ProductCode": str(product_code), "ProductName": record["ProductName"],
            "Manufacturer": record["CompanyName"], "Version": version,
            "Description": record["FileDescription"], "Webpage": record["Webpage"],
            "InstalledKiB": str(installed_kib(programs)),
        }
        command = ["wixl", "--arch", "x64", "-o", "out.msi", SOURCE.name]
        for name, value in variables.items():
            command[1:1] = ["-D", f"{name}={value}"]
        built = subprocess.run(command, cwd=stage, capture_output=True, text=True)
        if built.returncode != 0 or built.stderr.strip():
            sys.stderr.write(built.stdout + built.stderr)
            raise SystemExit("build_msi: wixl failed" if built.returncode else
                             "build_msi: wixl warned")
        finish(stage / "out.msi", package_code, epoch)
        shutil.copyfile(stage / "out.msi", out)


if __name__ == "__main__":
    main(sys.argv)
