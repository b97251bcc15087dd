#!/usr/bin/env python3
"""The measurements behind scripts/bench.sh.

    bench.py desk   on a 1280x1024 test bed: grab, start-up, idle footprint
    bench.py uhd    on a 3840x2160 test bed with the PDF printer: grab, BMP write, print
    bench.py table  prints the table of both (from build/bench/*.json)

Each figure and its reference alternate in one loop (A, B, A, B, ...), so that a
machine whose load changes during the run moves both alike; a ratio is the median
of the per-pair ratios A/B, with their 25th and 75th percentiles beside it.
"""
import json
import mmap
import os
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

RUNS = int(os.environ.get("BENCH_RUNS", "21"))
STARTUP_RUNS = int(os.environ.get("BENCH_STARTUP_RUNS", "15"))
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


def quartiles(values):
    if len(values) < 2:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def wine(*arguments, **kwargs):
    return subprocess.run(["wine", *arguments], stdin=subprocess.DEVNULL, **kwargs)


def driver(*arguments):
    """One bench_driver process for one command (printing: its peak memory is the process's)."""
    result = wine(DRIVER, *arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"bench_driver {' '.join(arguments)} failed: {result.stderr.strip()}")
    return parse(result.stdout)


def parse(text):
    words = text.split()
    return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}


class Driver:
    """bench_driver serve: one Wine process that runs a command a line, so that a
    command costs no process start and alternates freely with an outside program."""

    def __init__(self, env=None):
        self.log = open(os.path.join(OUT, "bench_driver.log"), "ab")
        self.process = subprocess.Popen(["wine", DRIVER, "serve"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.log, text=True, bufsize=1, env=env)

    def __call__(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline()
        if not answer or answer.startswith("error"):
            sys.exit(f"bench_driver {line}: {answer.strip() or 'ended'}")
        return parse(answer)

    def close(self):
        self.process.stdin.write("quit\n")
        self.process.stdin.flush()
        self.process.wait(30)
        self.log.close()


def alternate(runs, *steps):
    """The steps in turn (A, B, A, B, ...), runs rounds, after one untimed round
    (first-use costs belong to start-up). Each step returns a dict of figures; the
    result holds every figure's list in round order, so that the i-th figures of
    the steps make one pair."""
    for step in steps:
        step()
    figures = {}
    for _ in range(runs):
        for step in steps:
            for key, value in step().items():
                figures.setdefault(key, []).append(value)
    return figures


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


def xwd(to_file=None):
    """The X server's own dump of the root window, a new process each time."""
    if to_file:
        with open(to_file, "wb") as out:
            ms = timed(["xwd", "-root", "-silent"], out)
        os.remove(to_file)
        return {"xwd_file_ms": ms}
    return {"xwd_ms": timed(["xwd", "-root", "-silent"], subprocess.DEVNULL)}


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


# glibc's malloc gives a large freed block back to the kernel, so the next one
# comes as new pages, each faulted in on first touch. These thresholds keep the
# memory instead; the grab under them shows what the new pages cost it.
KEEP_HEAP = "glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=33554432"


def new_memory(megabytes=25):
    """Writing into new pages against writing the same bytes again, natively."""
    data = b"\x5a" * (megabytes << 20)
    block = mmap.mmap(-1, len(data))
    start = time.perf_counter()
    block[:] = data
    middle = time.perf_counter()
    block[:] = data
    end = time.perf_counter()
    block.close()
    return {"new_ms": (middle - start) * 1000}, {"again_ms": (end - middle) * 1000}


def grabs(d, result):
    """The grab beside its floor, beside xwd, and beside the memory's own limit;
    then the grab's parts, for where its time goes."""
    result["screen"] = d("screen")
    result["grab_floor"] = alternate(RUNS, lambda: d("grab"), lambda: d("floorgrab"))
    result["grab_xwd"] = alternate(RUNS, lambda: d("grab"), xwd)
    result["floor_xwd"] = alternate(RUNS, lambda: d("floorgrab"), xwd)
    result["grab_memcpy"] = alternate(RUNS, lambda: d("grab"), lambda: d("memcpy"))
    result["grab_parts"] = alternate(RUNS, lambda: d("grab"), lambda: d("floorgrab"), lambda: d("setsize"),
                                     lambda: d("bands"))
    kept = Driver(dict(os.environ, GLIBC_TUNABLES=KEEP_HEAP))
    result["grab_heap"] = alternate(RUNS, lambda: {"kept_ms": kept("grab")["grab_ms"]}, lambda: d("grab"))
    kept.close()


def desk():
    result = {}
    d = Driver()
    grabs(d, result)
    d.close()

    # The three programs in turn, each run ended cleanly before the next starts.
    programs = {"fotoscatto": (PROGRAM, ()), "bare": (BARE, ()), "bare_com": (BARE, ("com",))}
    ready = {name: [] for name in programs}
    rss = {name: [] for name in programs}
    mapped = {name: set() for name in programs}
    for run in range(STARTUP_RUNS):
        for name, (exe, arguments) in programs.items():
            p = Resident(exe, arguments, name)
            ready[name].append(p.wait_ready())
            time.sleep(SETTLE_SECONDS)
            rss[name].append(proc_status(p.pid, "VmRSS"))
            mapped[name].update(mapped_watched(p.pid))
            close_all(p)
            time.sleep(0.5)
    result["ready_ms"] = ready
    result["rss_kb"] = rss
    for name in programs:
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
    time.sleep(3)

    # The same minute with the key taken: the bare program starts first and holds
    # it, so the program's registration fails and is tried again every 2 s.
    holder = Resident(BARE, (), "holder")
    holder.wait_ready()
    program = Resident(PROGRAM, (), "taken")
    program.wait_ready()
    time.sleep(5)
    before = cpu_ticks(program.pid)
    time.sleep(IDLE_SECONDS)
    result["fotoscatto_taken_idle_ticks"] = cpu_ticks(program.pid) - before
    close_all(program, holder)

    size = os.path.getsize(PROGRAM)
    sections = subprocess.run(["i686-w64-mingw32-objdump", "-h", PROGRAM], capture_output=True, text=True).stdout
    symbols = subprocess.run(["i686-w64-mingw32-nm", PROGRAM], capture_output=True, text=True)
    result["exe_bytes"] = size
    result["exe_stripped"] = ".debug" not in sections and "no symbols" in symbols.stderr
    return result


def uhd():
    result = {}
    d = Driver()
    grabs(d, result)
    folder = windows_path(OUT)
    result["save_floor"] = alternate(RUNS, lambda: d(f"grabsave {folder}"), lambda: d(f"floorsave {folder}"))
    result["save_floor_replace"] = alternate(RUNS, lambda: d(f"grabsave {folder} replace"),
                                             lambda: d(f"floorsave {folder} replace"))
    result["save_xwd"] = alternate(RUNS, lambda: d(f"grabsave {folder}"),
                                   lambda: xwd(os.path.join(OUT, "xwd.out")))
    d.close()
    pages = [new_memory() for _ in range(RUNS)]
    result["new_memory"] = {"new_ms": [a["new_ms"] for a, _ in pages], "again_ms": [b["again_ms"] for _, b in pages]}
    for name in ("bench-replaced.bmp", "floor-replaced.bmp"):
        if os.path.exists(os.path.join(OUT, name)):
            os.remove(os.path.join(OUT, name))
    result["print"] = alternate(PRINT_RUNS, lambda: driver("print"), lambda: driver("printref"))
    return result


def stat_text(values, unit, digits):
    return f"{median(values):.{digits}f} {unit}"


def paired(a, b):
    """The median of the per-pair ratios and their 25th and 75th percentiles."""
    ratios = [x / y for x, y in zip(a, b) if y]
    if not ratios:
        return None, None, None
    low, high = quartiles(ratios)
    return median(ratios), low, high


def table():
    data = {}
    for name in ("desk", "uhd"):
        path = os.path.join(OUT, name + ".json")
        if os.path.exists(path):
            with open(path) as f:
                data[name] = json.load(f)
    mb = 1024.0
    rows = []

    def row(what, ours, reference, a, b, target="-", met=None):
        r, low, high = paired(a, b)
        ratio = f"{r:.2f}" if r is not None else "-"
        spread = f"{low:.2f} to {high:.2f}" if r is not None else "-"
        rows.append((what, ours, reference, ratio, spread, target,
                     "-" if met is None else ("yes" if met(r) else "NO")))

    def plain(what, ours, reference, ratio="-", target="-", met=None):
        rows.append((what, ours, reference, ratio, "-", target, "-" if met is None else ("yes" if met else "NO")))

    def grab_rows(run):
        size = f"{run['screen']['width']:.0f} x {run['screen']['height']:.0f}"
        f = run["grab_floor"]
        row(f"Whole-screen grab, {size}", stat_text(f["grab_ms"], "ms", 1),
            f"floor: one `BitBlt` of the screen into a new 32-bit DIB section: {stat_text(f['floorgrab_ms'], 'ms', 1)}",
            f["grab_ms"], f["floorgrab_ms"], "<= 1.1", lambda r: r <= 1.1)
        x = run["grab_xwd"]
        row(f"Whole-screen grab, {size}", stat_text(x["grab_ms"], "ms", 1),
            f"`xwd -root -silent > /dev/null`: {stat_text(x['xwd_ms'], 'ms', 1)}", x["grab_ms"], x["xwd_ms"],
            "<= 0.8", lambda r: r <= 0.8)
        x = run["floor_xwd"]
        row(f"The floor grab, {size}", stat_text(x["floorgrab_ms"], "ms", 1),
            f"`xwd -root -silent > /dev/null`: {stat_text(x['xwd_ms'], 'ms', 1)}", x["floorgrab_ms"], x["xwd_ms"])
        m = run["grab_memcpy"]
        pool = m["pool_mb"][0]
        row(f"Whole-screen grab, {size}", stat_text(m["grab_ms"], "ms", 1),
            f"one `memcpy` of the image's bytes, from a {pool:.0f} MB pool no cache holds: "
            f"{stat_text(m['memcpy_ms'], 'ms', 2)}", m["grab_ms"], m["memcpy_ms"], "(the limit)")
        p = run["grab_parts"]
        floor = f"the floor grab in the same round: {stat_text(p['floorgrab_ms'], 'ms', 1)}"
        row(f"Of the grab, {size}: its new 24-bit image", stat_text(p["setsize_ms"], "ms", 1), floor,
            p["setsize_ms"], p["floorgrab_ms"])
        bands = f"Of the grab, {size}: its reads of the screen, in bands of {p['band_rows'][0]:.0f} rows"
        row(bands, stat_text(p["bands_ms"], "ms", 1), floor, p["bands_ms"], p["floorgrab_ms"])
        rest = [g - s - b for g, s, b in zip(p["grab_ms"], p["setsize_ms"], p["bands_ms"])]
        row(f"Of the grab, {size}: the rest (packing to 24 bits, into the image's new pages)", stat_text(rest, "ms", 1), floor, rest,
            p["floorgrab_ms"])
        k = run["grab_heap"]
        row(f"The grab, {size}, with Wine's C library keeping freed memory", stat_text(k["kept_ms"], "ms", 1),
            f"the grab as it runs: {stat_text(k['grab_ms'], 'ms', 1)}", k["kept_ms"], k["grab_ms"])

    if "desk" in data:
        grab_rows(data["desk"])
    if "uhd" in data:
        run = data["uhd"]
        grab_rows(run)
        m = run["new_memory"]
        row("Writing 25 MB into new memory (Linux, no Wine)", stat_text(m["new_ms"], "ms", 1),
            f"the same bytes again into the same memory: {stat_text(m['again_ms'], 'ms', 1)}", m["new_ms"],
            m["again_ms"])
        s = run["save_floor"]
        row("Grab and BMP write (a new file), 3840 x 2160", stat_text(s["grabsave_ms"], "ms", 1),
            f"floor grab and one `WriteFile` of the same bytes to the same folder: {stat_text(s['floorsave_ms'], 'ms', 1)}",
            s["grabsave_ms"], s["floorsave_ms"], "<= 1.2", lambda r: r <= 1.2)
        row("Of it, the BMP write alone", stat_text(s["save_ms"], "ms", 1),
            f"the one `WriteFile` alone: {stat_text(s['floorwrite_ms'], 'ms', 1)}", s["save_ms"], s["floorwrite_ms"])
        r = run["save_floor_replace"]
        row("Grab and BMP write over the previous run's file", stat_text(r["grabsave_ms"], "ms", 1),
            f"the floor, over its previous run's file: {stat_text(r['floorsave_ms'], 'ms', 1)}",
            r["grabsave_ms"], r["floorsave_ms"])
        row("Of it, the BMP write alone", stat_text(r["save_ms"], "ms", 1),
            f"the one `WriteFile` alone: {stat_text(r['floorwrite_ms'], 'ms', 1)}", r["save_ms"], r["floorwrite_ms"])
        for name, run_of in (("a new file", s), ("over the previous run's file", r)):
            row(f"Of the one `WriteFile`, its `CreateFile` ({name})", stat_text(run_of["floorcreate_ms"], "ms", 1),
                f"the whole write: {stat_text(run_of['floorwrite_ms'], 'ms', 1)}", run_of["floorcreate_ms"],
                run_of["floorwrite_ms"])
        x = run["save_xwd"]
        row("Grab and BMP write (a new file), 3840 x 2160", stat_text(x["grabsave_ms"], "ms", 1),
            f"`xwd -root -silent > file`: {stat_text(x['xwd_file_ms'], 'ms', 1)}", x["grabsave_ms"],
            x["xwd_file_ms"], "<= 0.8", lambda r: r <= 0.8)
        p = run["print"]
        row("One capture printed (PDF printer), 3840 x 2160: document start to end", stat_text(p["print_ms"], "ms", 0),
            f"bare StartDoc, StretchDIBits, EndDoc of the same bits: {stat_text(p['printref_ms'], 'ms', 0)}",
            p["print_ms"], p["printref_ms"])
        row("Peak memory of a process that grabs and prints it", stat_text(p["print_peak_mb"], "MB", 1),
            f"the same with the bare print: {stat_text(p['printref_peak_mb'], 'MB', 1)}",
            p["print_peak_mb"], p["printref_peak_mb"])
    if "desk" in data:
        run = data["desk"]
        ready, rss = run["ready_ms"], run["rss_kb"]
        row("Start-up to ready (icon added, hot key registered)", stat_text(ready["fotoscatto"], "ms", 0),
            f"bare tray program: {stat_text(ready['bare'], 'ms', 0)}", ready["fotoscatto"], ready["bare"],
            "<= 1.2", lambda r: r <= 1.2)
        row("Start-up to ready", stat_text(ready["fotoscatto"], "ms", 0),
            f"bare tray program with COM: {stat_text(ready['bare_com'], 'ms', 0)}", ready["fotoscatto"],
            ready["bare_com"])
        f, b, c = (median(rss[n]) for n in ("fotoscatto", "bare", "bare_com"))
        row("Idle resident memory, 2 s after ready", f"{f / mb:.1f} MB", f"bare tray program: {b / mb:.1f} MB",
            rss["fotoscatto"], rss["bare"], "<= bare + 2 MB", lambda r: f <= b + 2048)
        row("Idle resident memory, 2 s after ready", f"{f / mb:.1f} MB", f"bare tray program with COM: {c / mb:.1f} MB",
            rss["fotoscatto"], rss["bare_com"])
        f, b = run["fotoscatto_idle_rss_kb"], run["bare_idle_rss_kb"]
        plain(f"Idle resident memory after {run['idle_seconds']} s more", f"{f / mb:.1f} MB",
              f"bare tray program, side by side: {b / mb:.1f} MB", f"{f / b:.2f}", "<= bare + 2 MB", f <= b + 2048)
        f, b = run["fotoscatto_idle_ticks"], run["bare_idle_ticks"]
        plain(f"CPU ticks over {run['idle_seconds']} s idle", f"{f}", f"bare tray program: {b}", "-", "0", f == 0)
        if "fotoscatto_taken_idle_ticks" in run:
            t = run["fotoscatto_taken_idle_ticks"]
            plain(f"CPU ticks over {run['idle_seconds']} s idle, the Print Screen key taken (tried every 2 s)", f"{t}",
                  f"the key free: {f}", "-", "-")
        seen = set(run["fotoscatto_mapped"]) | set(run["fotoscatto_idle_mapped"])
        lazy = sorted(n for n in seen if n in LAZY)
        com = sorted(n for n in seen if n in COM)
        plain("Printing, dialog, sound, blending DLLs mapped while idle", ", ".join(lazy) or "none",
              f"bare tray program: {', '.join(run['bare_mapped']) or 'none'}", "-", "none", not lazy)
        plain("COM DLLs mapped while idle (COM starts with the program)", ", ".join(com) or "none",
              f"bare tray program with COM: {', '.join(run['bare_com_mapped']) or 'none'}")
        size = run["exe_bytes"]
        plain("Shipped executable, with all its artwork", f"{size / 1024:.0f} KiB" +
              (", stripped" if run["exe_stripped"] else ", NOT stripped"), "1 MiB", f"{size / 1048576:.2f}",
              "<= 1.0, stripped", run["exe_stripped"] and size <= 1024 * 1024)

    lines = ["| What | Fotoscatto | Reference | Ratio | 25th to 75th | Target | Met |",
             "|---|---|---|---|---|---|---|"]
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
