"""The memory that the Chromium of one WebDriver session takes, read from /proc: the peak
resident set of its processes since the last reset, the largest of each kind (the browser
itself; its renderers, the page's running it and its workers, the others spare or left from
pages before; and the rest)."""

import pathlib


def _children():
    children = {}
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue  # ended meanwhile
        children.setdefault(int(fields[1]), []).append(int(stat.parent.name))
    return children


def processes(driver):
    """The Chromium processes of `driver` (those under its chromedriver), each with its kind."""
    children = _children()
    found = {}
    waiting = list(children.get(driver.service.process.pid, []))
    while waiting:
        pid = waiting.pop()
        waiting += children.get(pid, [])
        try:
            # Chromium rewrites its command line as one string: its arguments split at blanks.
            arguments = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").split()
        except OSError:
            continue
        kinds = [a[len(b"--type="):].decode() for a in arguments if a.startswith(b"--type=")]
        found[pid] = kinds[0] if kinds else "browser"
    return found


def reset_peaks(driver):
    """Makes each process's peak its resident set of now (Linux's clear_refs, 5)."""
    for pid in processes(driver):
        try:
            pathlib.Path(f"/proc/{pid}/clear_refs").write_text("5")
        except OSError:
            pass


def peaks(driver):
    """MiB of peak resident set since the last reset, the largest of each kind of process."""
    most = {}
    for pid, kind in processes(driver).items():
        try:
            status = pathlib.Path(f"/proc/{pid}/status").read_text()
        except OSError:
            continue
        peak = next((int(line.split()[1]) for line in status.splitlines()
                     if line.startswith("VmHWM:")), 0)
        most[kind] = max(most.get(kind, 0), peak / 1024)
    return most
