#!/usr/bin/env python3
"""The measurements behind scripts/bench.sh.

    bench.py desk   on a 1280x1024 test bed: grab, start-up, idle footprint
    bench.py uhd    on a 3840x2160 test bed with the PDF printer: grab, BMP write, print
    bench.py table  prints the table of both (from build/bench/*.json)

Every figure stands beside its reference from the same run; times are medians.
"""
import json
import os
import re
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "windows")
OUT = os.path.join(ROOT, "build", "bench")
PROGRAM = os.path.join(BUILD, "shell", "Fotoscatto.exe")
BARE = os.path.join(BUILD, "tools", "bench", "bare_tray.exe")
DRIVER = os.path.join(BUILD, "tools", "bench", "bench_driver.exe")

RUNS = int(os.environ.get("BENCH_RUNS", "15"))
PRINT_RUNS = int(os.environ.get("BENCH_PRINT_RUNS", "5"))
IDLE_SECONDS = int(os.environ.get("BENCH_IDLE_SECONDS", "60"))
SETTLE_SECONDS = 2.0

# What an idle program should not have mapped: printing (and through it CUPS and
# its TLS stack), the common dialogs and controls, sound and blending. COM is
# watched too; the program initialises it at start-up, so it is reported apart.
LAZY = ["winspool.drv", "libcups", "libgnutls", "comdlg32.dll", "comctl32.dll", "winmm.dll", "msimg32.dll"]
COM = ["ole32.dll", "combase.dll", "rpcrt4.dll"]
WATCHED = LAZY + COM
NIM_ADD = "Shell_NotifyIconW dwMessage = 0,"


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def median(values):
    return statistics.median(values)


def wine(*arguments, **kwargs):
    return subprocess.run(["wine", *arguments], stdin=subprocess.DEVNULL, **kwargs)


def driver(*arguments):
    result = wine(DRIVER, *arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"bench_driver {' '.join(arguments)} failed: {result.stderr.strip()}")
    return {k: float(v) for k, v in re.findall(r"^(\w+) ([0-9.]+)$", result.stdout, re.M)}


def timed(command, stdout):
    for attempt in range(3):  # a run that fails (a busy X server refusing) is taken again
        if hasattr(stdout, "seek"):
            stdout.seek(0)
            stdout.truncate()
        start = time.perf_counter()
        result = subprocess.run(command, stdout=stdout, stderr=subprocess.PIPE)
        if result.returncode == 0:
            return (time.perf_counter() - start) * 1000
    sys.exit(f"{' '.join(command)} failed: {result.stderr.decode(errors='replace').strip()}")


def xwd_ms(to_file=None):
    """The X server's own dump of the root window, a new process each time."""
    def once():
        if to_file:
            with open(to_file, "wb") as out:
                return timed(["xwd", "-root", "-silent"], out)
        return timed(["xwd", "-root", "-silent"], subprocess.DEVNULL)
    once()
    result = median([once() for _ in range(RUNS)])
    if to_file and os.path.exists(to_file):
        os.remove(to_file)
    return result


def proc_status(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime and stime, fields 14 and 15


def mapped_watched(pid):
    with open(f"/proc/{pid}/maps") as f:
        maps = f.read().lower()
    return [name for name in WATCHED if name in maps]


class Resident:
    """A tray program started under Wine, its start-up timed to its traced NIM_ADD."""

    def __init__(self, exe, arguments=(), tag="run"):
        self.log = os.path.join(OUT, f"{os.path.basename(exe)}-{tag}.log")
        env = dict(os.environ, WINEDEBUG="-all,trace+systray")
        with open(self.log, "wb") as err:
            self.start = time.perf_counter()
            self.process = subprocess.Popen(["wine", exe, *arguments], stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=err, env=env)
        self.ready_ms = None

    def wait_ready(self, timeout=20.0):
        while time.perf_counter() - self.start < timeout:
            with open(self.log, "rb") as f:
                if NIM_ADD.encode() in f.read():
                    self.ready_ms = (time.perf_counter() - self.start) * 1000
                    return self.ready_ms
            time.sleep(0.002)
        self.process.kill()
        sys.exit(f"{self.log}: no NIM_ADD within {timeout} s")

    @property
    def pid(self):
        # The wine launcher execs the loader, so the Linux process keeps this pid.
        return self.process.pid

    def wait_end(self, timeout=10.0):
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            sys.exit(f"{self.log}: did not end on the close message")


def close_all(*programs):
    driver("close")
    for p in programs:
        p.wait_end()


def desk():
    result = {}
    grab = driver("grab", str(RUNS))
    result["desk_grab_ms"] = grab["grab_ms"]
    result["desk_memcpy_ms"] = grab["memcpy_ms"]
    result["desk_xwd_ms"] = xwd_ms()

    programs = {"fotoscatto": (PROGRAM, ()), "bare": (BARE, ()), "bare_com": (BARE, ("com",))}
    ready = {name: [] for name in programs}
    rss = {name: [] for name in programs}
    mapped = {name: set() for name in programs}
    for run in range(RUNS):
        for name, (exe, arguments) in programs.items():
            p = Resident(exe, arguments, name)
            ready[name].append(p.wait_ready())
            time.sleep(SETTLE_SECONDS)
            rss[name].append(proc_status(p.pid, "VmRSS"))
            mapped[name].update(mapped_watched(p.pid))
            close_all(p)
            time.sleep(0.5)
    for name in programs:
        result[f"{name}_ready_ms"] = median(ready[name])
        result[f"{name}_rss_kb"] = median(rss[name])
        result[f"{name}_mapped"] = sorted(mapped[name])

    # Idle side by side over the same minute. The program starts first and holds
    # the hot key; the bare program's own registration then fails, which costs it nothing.
    program = Resident(PROGRAM, (), "idle")
    program.wait_ready()
    bare = Resident(BARE, (), "idle")
    bare.wait_ready()
    time.sleep(5)
    before = {p: cpu_ticks(p.pid) for p in (program, bare)}
    time.sleep(IDLE_SECONDS)
    result["idle_seconds"] = IDLE_SECONDS
    result["fotoscatto_idle_ticks"] = cpu_ticks(program.pid) - before[program]
    result["bare_idle_ticks"] = cpu_ticks(bare.pid) - before[bare]
    result["fotoscatto_idle_rss_kb"] = proc_status(program.pid, "VmRSS")
    result["bare_idle_rss_kb"] = proc_status(bare.pid, "VmRSS")
    result["fotoscatto_idle_mapped"] = mapped_watched(program.pid)
    close_all(program, bare)

    size = os.path.getsize(PROGRAM)
    sections = subprocess.run(["i686-w64-mingw32-objdump", "-h", PROGRAM], capture_output=True, text=True).stdout
    symbols = subprocess.run(["i686-w64-mingw32-nm", PROGRAM], capture_output=True, text=True)
    result["exe_bytes"] = size
    result["exe_stripped"] = ".debug" not in sections and "no symbols" in symbols.stderr
    return result


def uhd():
    result = {}
    grab = driver("grab", str(RUNS))
    result["uhd_grab_ms"] = grab["grab_ms"]
    result["uhd_memcpy_ms"] = grab["memcpy_ms"]
    result["uhd_xwd_ms"] = xwd_ms()
    result["uhd_grabsave_ms"] = driver("grabsave", str(RUNS), windows_path(OUT))["grabsave_ms"]
    result["uhd_xwd_file_ms"] = xwd_ms(os.path.join(OUT, "xwd.out"))
    prints = {"print_ms": [], "print_peak_mb": [], "printref_ms": [], "printref_peak_mb": []}
    for _ in range(PRINT_RUNS):
        for command in ("print", "printref"):
            for key, value in driver(command).items():
                prints[key].append(value)
    for key, values in prints.items():
        result["uhd_" + key] = median(values)
    return result


def ratio(a, b):
    return f"{a / b:.2f}" if b else "-"


def table():
    data = {}
    for name in ("desk", "uhd"):
        path = os.path.join(OUT, name + ".json")
        if os.path.exists(path):
            with open(path) as f:
                data.update(json.load(f))
    mb = 1024.0
    rows = []

    def row(what, ours, reference, r, target, met):
        rows.append((what, ours, reference, r, target, "yes" if met else "NO"))

    def grab_rows(prefix, size):
        if prefix + "_grab_ms" not in data:
            return
        g, x, m = data[prefix + "_grab_ms"], data[prefix + "_xwd_ms"], data[prefix + "_memcpy_ms"]
        row(f"Whole-screen grab, {size}", f"{g:.1f} ms", f"`xwd -root -silent > /dev/null`: {x:.1f} ms",
            ratio(g, x), "<= 0.8", g <= 0.8 * x)
        rows.append((f"Whole-screen grab, {size}", f"{g:.1f} ms", f"one `memcpy` of the same bytes: {m:.2f} ms",
                     ratio(g, m), "(the limit)", "-"))

    grab_rows("desk", "1280 x 1024")
    grab_rows("uhd", "3840 x 2160")
    if "uhd_grabsave_ms" in data:
        s, x = data["uhd_grabsave_ms"], data["uhd_xwd_file_ms"]
        row("Grab and BMP write, 3840 x 2160", f"{s:.1f} ms", f"`xwd -root -silent > file`: {x:.1f} ms",
            ratio(s, x), "<= 0.8", s <= 0.8 * x)
    if "uhd_print_ms" in data:
        p, r = data["uhd_print_ms"], data["uhd_printref_ms"]
        rows.append(("One capture printed (PDF printer), 3840 x 2160: document start to end", f"{p:.0f} ms",
                     f"bare StartDoc, StretchDIBits, EndDoc of the same bits: {r:.0f} ms", ratio(p, r), "-", "-"))
        p, r = data["uhd_print_peak_mb"], data["uhd_printref_peak_mb"]
        rows.append(("Peak memory of a process that grabs and prints it", f"{p:.1f} MB",
                     f"the same with the bare print: {r:.1f} MB", ratio(p, r), "-", "-"))
    if "fotoscatto_ready_ms" in data:
        f, b, c = data["fotoscatto_ready_ms"], data["bare_ready_ms"], data["bare_com_ready_ms"]
        row("Start-up to ready (icon added, hot key registered)", f"{f:.0f} ms", f"bare tray program: {b:.0f} ms",
            ratio(f, b), "<= 1.2", f <= 1.2 * b)
        rows.append(("Start-up to ready", f"{f:.0f} ms", f"bare tray program with COM: {c:.0f} ms", ratio(f, c),
                     "-", "-"))
        f, b, c = data["fotoscatto_rss_kb"], data["bare_rss_kb"], data["bare_com_rss_kb"]
        row("Idle resident memory, 2 s after ready", f"{f / mb:.1f} MB", f"bare tray program: {b / mb:.1f} MB",
            ratio(f, b), "<= bare + 2 MB", f <= b + 2048)
        rows.append(("Idle resident memory, 2 s after ready", f"{f / mb:.1f} MB",
                     f"bare tray program with COM: {c / mb:.1f} MB", ratio(f, c), "-", "-"))
        f, b = data["fotoscatto_idle_rss_kb"], data["bare_idle_rss_kb"]
        row(f"Idle resident memory after {data['idle_seconds']} s more", f"{f / mb:.1f} MB",
            f"bare tray program: {b / mb:.1f} MB", ratio(f, b), "<= bare + 2 MB", f <= b + 2048)
        f, b = data["fotoscatto_idle_ticks"], data["bare_idle_ticks"]
        row(f"CPU ticks over {data['idle_seconds']} s idle", f"{f}", f"bare tray program: {b}", "-", "0", f == 0)
        seen = set(data["fotoscatto_mapped"]) | set(data["fotoscatto_idle_mapped"])
        lazy = sorted(n for n in seen if n in LAZY)
        com = sorted(n for n in seen if n in COM)
        bare_com = ", ".join(data["bare_com_mapped"]) or "none"
        row("Printing, dialog, sound, blending DLLs mapped while idle", ", ".join(lazy) or "none",
            f"bare tray program: {', '.join(data['bare_mapped']) or 'none'}", "-", "none", not lazy)
        rows.append(("COM DLLs mapped while idle (COM starts with the program)", ", ".join(com) or "none",
                     f"bare tray program with COM: {bare_com}", "-", "-", "-"))
        size = data["exe_bytes"]
        row("Shipped executable, with all its artwork", f"{size / 1024:.0f} KiB" +
            (", stripped" if data["exe_stripped"] else ", NOT stripped"), "1 MiB", ratio(size, 1024 * 1024),
            "<= 1.0, stripped", data["exe_stripped"] and size <= 1024 * 1024)

    lines = ["| What | Fotoscatto | Reference | Ratio | Target | Met |", "|---|---|---|---|---|---|"]
    lines += ["| " + " | ".join(str(c) for c in r) + " |" for r in rows]
    return "\n".join(lines)


def main():
    os.makedirs(OUT, exist_ok=True)
    phase = sys.argv[1] if len(sys.argv) > 1 else "table"
    if phase in ("desk", "uhd"):
        result = desk() if phase == "desk" else uhd()
        with open(os.path.join(OUT, phase + ".json"), "w") as f:
            json.dump(result, f, indent=1)
        return
    text = table()
    with open(os.path.join(OUT, "table.md"), "w") as f:
        f.write(text + "\n")
    print(text)


if __name__ == "__main__":
    main()
