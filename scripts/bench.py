#!/usr/bin/env python3
"""The measurements behind scripts/bench.sh.

    bench.py desk   on a 1280x1024 test bed: grab, start-up, idle footprint
    bench.py uhd    on a 3840x2160 test bed with the PDF printer: grab, BMP write, print
    bench.py table [DOC]  prints the table of both (from build/bench/*.json) and
                    puts it in DOC (docs/performance.md) in place of the last one

Each figure and its reference alternate in one loop (A, B, A, B, ...), so that a
machine whose load changes during the run moves both alike. Every row is measured
in ROUNDS rounds spread over its phase (round 1 of every row, then round 2 ...);
a round's ratio is the median of its per-pair ratios A/B, and a row's ratio the
median of its rounds' ratios, with the lowest and highest round beside it. A row
with a target whose rounds differ by more than UNSTABLE (their highest over
their lowest) is marked unstable, rather than met or not.
"""
import re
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
PAINTER = os.path.join(BUILD, "tests", "e2e_painter.exe")

ROUNDS = int(os.environ.get("BENCH_ROUNDS", "3"))
# Pairs in each round.
RUNS = int(os.environ.get("BENCH_RUNS", "15"))
# Rows whose per-pair ratios spread widely get more pairs, so that a round's
# median moves by less than the 10 % that marks a row unstable: a new xwd process
# takes 50 or 130 ms at 4K by whether the X server could stream its 33 MB answer
# or had to buffer it (a client that was not reading yet), and a write's time
# moves with the file system's new pages.
XWD_RUNS = int(os.environ.get("BENCH_XWD_RUNS", "60"))
WRITE_RUNS = int(os.environ.get("BENCH_WRITE_RUNS", "45"))
STARTUP_RUNS = int(os.environ.get("BENCH_STARTUP_RUNS", "24"))
MEMORY_RUNS = int(os.environ.get("BENCH_MEMORY_RUNS", "3"))
PRINT_RUNS = int(os.environ.get("BENCH_PRINT_RUNS", "2"))
UNSTABLE = 1.10
IDLE_SECONDS = int(os.environ.get("BENCH_IDLE_SECONDS", "60"))
TORN_CAPTURES = int(os.environ.get("BENCH_TORN_CAPTURES", "20"))
SETTLE_SECONDS = 2.0

# What an idle program should not have mapped: printing (and through it CUPS and
# its TLS stack), the common dialogs and controls, sound and blending. COM is
# watched too; the program initialises it at start-up, so it is reported apart.
LAZY = ["winspool.drv", "libcups", "libgnutls", "comdlg32.dll", "comctl32.dll", "winmm.dll", "msimg32.dll"]
COM = ["ole32.dll", "combase.dll", "rpcrt4.dll"]
WATCHED = LAZY + COM
NIM_ADD = "Shell_NotifyIconW dwMessage = 0,"
# The programs tell the end of each start-up step (microseconds since their first
# line) through OutputDebugString, which Wine's debugstr channel prints.
MARK = re.compile(rb'OutputDebugStringA "Fotoscatto start-up: (.+?) (\d+) us')


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def median(values):
    return statistics.median(values)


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
        env = dict(os.environ, WINEDEBUG="-all,trace+systray,warn+debugstr")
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

    def marks(self):
        """The program's start-up marks, in ms since its first line, in their order."""
        with open(self.log, "rb") as f:
            return {m.group(1).decode(): int(m.group(2)) / 1000 for m in MARK.finditer(f.read())}

    def wait_marks(self, timeout=20.0):
        """The marks, once the program has told its last one (the program's
        "forms", the bare program's "key")."""
        while time.perf_counter() - self.start < timeout:
            marks = self.marks()
            if "forms" in marks or "key" in marks:
                return marks
            time.sleep(0.005)
        sys.exit(f"{self.log}: no start-up marks within {timeout} s")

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


def add_round(result, row, figures):
    """One round of a row: its figures (lists in pair order) beside its earlier rounds."""
    result.setdefault(row, []).append(figures)


def note_load(result):
    """The machine's load average (1 minute) as a round starts, and its processor
    counters (/proc/stat), so that the table can give the share of the processors'
    time a virtual machine's host took for itself ("steal") during each round: on a
    shared machine, what the others asked of it while that round ran."""
    with open("/proc/loadavg") as f:
        result.setdefault("round_load", []).append(float(f.read().split()[0]))
    with open("/proc/stat") as f:
        result.setdefault("round_cpu", []).append([int(n) for n in f.readline().split()[1:]])


def steal_shares(samples):
    """The steal share between each sample and the next (user, nice, system, idle,
    iowait, irq, softirq, steal: the first eight counters)."""
    shares = []
    for a, b in zip(samples, samples[1:]):
        delta = [y - x for x, y in zip(a[:8], b[:8])]
        shares.append(delta[7] / sum(delta) if sum(delta) else 0.0)
    return shares


def grabs(d, kept, result):
    """One round of: the grab beside its floor, beside xwd, and beside the memory's
    own limit; then the grab's parts, for where its time goes."""
    add_round(result, "grab_floor", alternate(RUNS, lambda: d("grab"), lambda: d("floorgrab")))
    add_round(result, "grab_xwd", alternate(XWD_RUNS, lambda: d("grab"), xwd))
    add_round(result, "floor_xwd", alternate(XWD_RUNS, lambda: d("floorgrab"), xwd))
    add_round(result, "grab_memcpy", alternate(RUNS, lambda: d("grab"), lambda: d("memcpy")))
    add_round(result, "grab_parts", alternate(RUNS, lambda: d("grab"), lambda: d("floorgrab"), lambda: d("setsize"),
                                              lambda: d("read")))
    add_round(result, "grab_heap", alternate(RUNS, lambda: {"kept_ms": kept("grab")["grab_ms"]}, lambda: d("grab")))


def startup(result, mapped):
    """One round of start-up and the footprint after it: the three programs in turn,
    each run ended cleanly before the next starts, after one untimed run of each.
    Every other run takes them in the reverse order, so that a load that rises or
    falls over a run weighs on none of them more than on another. The start-up
    runs end each program as soon as it has told its steps; then MEMORY_RUNS of
    each stay SETTLE_SECONDS after ready for their resident memory."""
    programs = [("fotoscatto", PROGRAM, ()), ("bare", BARE, ()), ("bare_com", BARE, ("com",))]
    figures = {}
    for run in range(STARTUP_RUNS + 1):
        for name, exe, arguments in (programs if run % 2 else programs[::-1]):
            p = Resident(exe, arguments, name)
            ready = p.wait_ready()
            marks = p.wait_marks()
            close_all(p)
            time.sleep(0.3)
            if run == 0:
                continue
            figures.setdefault(f"{name}_ready_ms", []).append(ready)
            figures.setdefault(f"{name}_marks", []).append(marks)
    for run in range(MEMORY_RUNS):
        for name, exe, arguments in (programs if run % 2 else programs[::-1]):
            p = Resident(exe, arguments, name)
            p.wait_ready()
            time.sleep(SETTLE_SECONDS)
            figures.setdefault(f"{name}_rss_kb", []).append(proc_status(p.pid, "VmRSS"))
            mapped[name].update(mapped_watched(p.pid))
            close_all(p)
            time.sleep(0.3)
    add_round(result, "startup", figures)


def torn(d, result):
    """The grab and the floor grab in turn, TORN_CAPTURES each, of a screen that the
    painter (tests/e2e/painter.cpp) repaints red, then blue, as fast as it can: how
    many of their pictures are torn. Wine's X11 driver draws the painter's window
    on the X server itself, so that each of its FillRects is one request and the
    screen changes whole (otherwise Wine sends the window's memory on now and then,
    a 4K screen in three requests, and the screen itself shows half-sent frames)."""
    wine("reg", "add", r"HKCU\Software\Wine\AppDefaults\e2e_painter.exe\X11 Driver", "/v", "ClientSideGraphics",
         "/d", "N", "/f", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    painter = subprocess.Popen(["wine", PAINTER], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = time.perf_counter() + 30
    while d("floortorn")["other_rows"] and time.perf_counter() < deadline:
        time.sleep(0.1)
    figures = alternate(TORN_CAPTURES, lambda: d("torn"), lambda: {"floor_" + k: v for k, v in d("floortorn").items()})
    painter.stdin.close()
    painter.wait(30)
    result["torn"] = figures


def desk():
    result = {}
    d = Driver()
    kept = Driver(dict(os.environ, GLIBC_TUNABLES=KEEP_HEAP))
    result["screen"] = d("screen")
    mapped = {name: set() for name in ("fotoscatto", "bare", "bare_com")}
    for _ in range(ROUNDS):
        note_load(result)
        grabs(d, kept, result)
        startup(result, mapped)
    note_load(result)
    torn(d, result)
    kept.close()
    d.close()
    for name in mapped:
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
    kept = Driver(dict(os.environ, GLIBC_TUNABLES=KEEP_HEAP))
    result["screen"] = d("screen")
    folder = windows_path(OUT)
    for _ in range(ROUNDS):
        note_load(result)
        grabs(d, kept, result)
        add_round(result, "save_floor", alternate(WRITE_RUNS, lambda: d(f"grabsave {folder}"),
                                                  lambda: d(f"floorsave {folder}")))
        add_round(result, "save_floor_replace", alternate(WRITE_RUNS, lambda: d(f"grabsave {folder} replace"),
                                                          lambda: d(f"floorsave {folder} replace")))
        add_round(result, "save_xwd", alternate(XWD_RUNS, lambda: d(f"grabsave {folder}"),
                                                lambda: xwd(os.path.join(OUT, "xwd.out"))))
        pages = [new_memory() for _ in range(RUNS)]
        add_round(result, "new_memory", {"new_ms": [a["new_ms"] for a, _ in pages],
                                         "again_ms": [b["again_ms"] for _, b in pages]})
        add_round(result, "print", alternate(PRINT_RUNS, lambda: driver("print"), lambda: driver("printref")))
    note_load(result)
    torn(d, result)
    kept.close()
    d.close()
    for name in ("bench-replaced.bmp", "floor-replaced.bmp"):
        if os.path.exists(os.path.join(OUT, name)):
            os.remove(os.path.join(OUT, name))
    return result


def ratios(a, b):
    return [x / y for x, y in zip(a, b) if y]


def over_rounds(rounds, figure):
    """A figure's median over a row's rounds: the median of each round's median."""
    return median([median(r[figure]) for r in rounds if r[figure]])


def stat_text(rounds, figure, unit, digits):
    return f"{over_rounds(rounds, figure):.{digits}f} {unit}"


def round_ratios(rounds, a, b):
    """Each round's median of its per-pair ratios a/b."""
    return [median(q) for q in (ratios(r[a], r[b]) for r in rounds) if q]


def derived(rounds, name, formula):
    """The rounds with one more figure, made pair by pair from the others."""
    return [dict(r, **{name: formula(r)}) for r in rounds]


def table():
    data = {}
    for name in ("desk", "uhd"):
        path = os.path.join(OUT, name + ".json")
        if os.path.exists(path):
            with open(path) as f:
                data[name] = json.load(f)
    mb = 1024.0
    rows = []

    def row(what, ours, reference, rounds, a, b, target="-", met=None):
        each = round_ratios(rounds, a, b)
        if not each:
            rows.append((what, ours, reference, "-", "-", target, "-"))
            return
        r, low, high = median(each), min(each), max(each)
        # A target is met or missed only by rounds that agree.
        if met is None:
            verdict = "-"
        elif low <= 0 < high or low > 0 and high / low > UNSTABLE:
            verdict = "unstable"
        else:
            verdict = "yes" if met(r) else "NO"
        rows.append((what, ours, reference, f"{r:.2f}", f"{low:.2f} to {high:.2f}", target, verdict))

    def plain(what, ours, reference, ratio="-", target="-", met=None):
        rows.append((what, ours, reference, ratio, "-", target, "-" if met is None else ("yes" if met else "NO")))

    def grab_rows(run):
        size = f"{run['screen']['width']:.0f} x {run['screen']['height']:.0f}"
        f = run["grab_floor"]
        row(f"Whole-screen grab, {size}", stat_text(f, "grab_ms", "ms", 1),
            f"floor: one `BitBlt` of the screen into a new 32-bit DIB section: {stat_text(f, 'floorgrab_ms', 'ms', 1)}",
            f, "grab_ms", "floorgrab_ms", "<= 1.0", lambda r: r <= 1.0)
        x = run["grab_xwd"]
        row(f"Whole-screen grab, {size}", stat_text(x, "grab_ms", "ms", 1),
            f"`xwd -root -silent > /dev/null`: {stat_text(x, 'xwd_ms', 'ms', 1)}", x, "grab_ms", "xwd_ms",
            "<= 0.8", lambda r: r <= 0.8)
        x = run["floor_xwd"]
        row(f"The floor grab, {size}", stat_text(x, "floorgrab_ms", "ms", 1),
            f"`xwd -root -silent > /dev/null`: {stat_text(x, 'xwd_ms', 'ms', 1)}", x, "floorgrab_ms", "xwd_ms")
        m = run["grab_memcpy"]
        pool = m[0]["pool_mb"][0]
        row(f"Whole-screen grab, {size}", stat_text(m, "grab_ms", "ms", 1),
            f"one `memcpy` of the image's bytes, from a {pool:.0f} MB pool no cache holds: "
            f"{stat_text(m, 'memcpy_ms', 'ms', 2)}", m, "grab_ms", "memcpy_ms", "(the limit)")
        p = run["grab_parts"]
        p = derived(p, "rest_ms", lambda r: [g - z - b for g, z, b in zip(r["grab_ms"], r["setsize_ms"], r["read_ms"])])
        floor = f"the floor grab in the same round: {stat_text(p, 'floorgrab_ms', 'ms', 1)}"
        row(f"Of the grab, {size}: its new 24-bit image", stat_text(p, "setsize_ms", "ms", 1), floor, p,
            "setsize_ms", "floorgrab_ms")
        row(f"Of the grab, {size}: its one read of the screen, as into memory already faulted in",
            stat_text(p, "read_ms", "ms", 1), floor, p, "read_ms", "floorgrab_ms")
        row(f"Of the grab, {size}: the rest (its 32-bit copy of the screen, the packing to 24 bits into the image, "
            f"shared by two threads, and their new pages, which the second thread faults in during the read)",
            stat_text(p, "rest_ms", "ms", 1), floor, p, "rest_ms", "floorgrab_ms")
        if "torn" in run:
            t = run["torn"]
            ours, reference = int(sum(t["torn"])), int(sum(t["floor_torn"]))
            other = int(sum(1 for n in t["other_rows"] if n) + sum(1 for n in t["floor_other_rows"] if n))
            plain(f"Torn captures, {size}, of a screen repainted red and blue as fast as it can"
                  + (f" ({other} pictures showed something else)" if other else ""),
                  f"{ours} of {len(t['torn'])}", f"one `BitBlt` of the screen into a new 32-bit DIB section: "
                  f"{reference} of {len(t['floor_torn'])}", "-", "<= reference + 2", ours <= reference + 2)
        k = run["grab_heap"]
        row(f"The grab, {size}, with Wine's C library keeping freed memory", stat_text(k, "kept_ms", "ms", 1),
            f"the grab as it runs: {stat_text(k, 'grab_ms', 'ms', 1)}", k, "kept_ms", "grab_ms")

    def startup_rows(rounds):
        def step_time(name, first, last):
            # From one mark to another, each run's own; a run without them counts nothing.
            return lambda r: [m[last] - (m[first] if first else 0) for m in r[f"{name}_marks"]]

        def before_code(name):
            # Launch to the program's first line: the traced NIM_ADD comes right
            # after its mark "icon made".
            return lambda r: [t - m["icon made" if name != "fotoscatto" else "MainForm icon made"]
                              for t, m in zip(r[f"{name}_ready_ms"], r[f"{name}_marks"])]

        rounds = derived(rounds, "fotoscatto_launch_ms", before_code("fotoscatto"))
        rounds = derived(rounds, "bare_com_launch_ms", before_code("bare_com"))
        ref = f"bare tray program with COM, to ready: {stat_text(rounds, 'bare_com_ready_ms', 'ms', 0)}"
        row("Start-up to ready (icon added, hot key registered)", stat_text(rounds, "fotoscatto_ready_ms", "ms", 0),
            f"bare tray program: {stat_text(rounds, 'bare_ready_ms', 'ms', 0)}", rounds, "fotoscatto_ready_ms",
            "bare_ready_ms", "<= 1.2", lambda r: r <= 1.2)
        row("Start-up to ready", stat_text(rounds, "fotoscatto_ready_ms", "ms", 0),
            f"bare tray program with COM: {stat_text(rounds, 'bare_com_ready_ms', 'ms', 0)}", rounds,
            "fotoscatto_ready_ms", "bare_com_ready_ms", "<= 1.1", lambda r: r <= 1.1)
        row("Of start-up: the launch, to the program's first line", stat_text(rounds, "fotoscatto_launch_ms", "ms", 0),
            f"the same of the bare tray program with COM: {stat_text(rounds, 'bare_com_launch_ms', 'ms', 0)}",
            rounds, "fotoscatto_launch_ms", "bare_com_launch_ms")
        # Then each step of the program's own start-up, in its order, against the
        # whole of the bare program's.
        order = list(rounds[0]["fotoscatto_marks"][0])
        for first, last in zip(order, order[1:]):
            key = f"step {last}"
            rounds = derived(rounds, key, step_time("fotoscatto", first, last))
            row(f"Of start-up: {last}", stat_text(rounds, key, "ms", 1), ref, rounds, key, "bare_com_ready_ms")
        rounds = derived(rounds, "fotoscatto_done_ms",
                         lambda r: [t + m[order[-1]] - m["MainForm icon made"]
                                    for t, m in zip(r["fotoscatto_ready_ms"], r["fotoscatto_marks"])])
        rounds = derived(rounds, "bare_com_done_ms",
                         lambda r: [t + m["key"] - m["icon made"]
                                    for t, m in zip(r["bare_com_ready_ms"], r["bare_com_marks"])])
        row("Start-up to its end (all four forms made, the message loop next)",
            stat_text(rounds, "fotoscatto_done_ms", "ms", 0),
            f"bare tray program with COM, to its loop: {stat_text(rounds, 'bare_com_done_ms', 'ms', 0)}", rounds,
            "fotoscatto_done_ms", "bare_com_done_ms")
        row("Idle resident memory, 2 s after ready", f"{over_rounds(rounds, 'fotoscatto_rss_kb') / mb:.1f} MB",
            f"bare tray program: {over_rounds(rounds, 'bare_rss_kb') / mb:.1f} MB", rounds, "fotoscatto_rss_kb",
            "bare_rss_kb", "<= bare + 2 MB",
            lambda r: over_rounds(rounds, "fotoscatto_rss_kb") <= over_rounds(rounds, "bare_rss_kb") + 2048)
        row("Idle resident memory, 2 s after ready", f"{over_rounds(rounds, 'fotoscatto_rss_kb') / mb:.1f} MB",
            f"bare tray program with COM: {over_rounds(rounds, 'bare_com_rss_kb') / mb:.1f} MB", rounds,
            "fotoscatto_rss_kb", "bare_com_rss_kb")

    if "desk" in data:
        grab_rows(data["desk"])
    if "uhd" in data:
        run = data["uhd"]
        grab_rows(run)
        m = run["new_memory"]
        row("Writing 25 MB into new memory (Linux, no Wine)", stat_text(m, "new_ms", "ms", 1),
            f"the same bytes again into the same memory: {stat_text(m, 'again_ms', 'ms', 1)}", m, "new_ms",
            "again_ms")
        s = run["save_floor"]
        row("Grab and BMP write (a new file), 3840 x 2160", stat_text(s, "grabsave_ms", "ms", 1),
            f"floor grab and one `WriteFile` of the same bytes to the same folder: "
            f"{stat_text(s, 'floorsave_ms', 'ms', 1)}", s, "grabsave_ms", "floorsave_ms", "<= 1.2", lambda r: r <= 1.2)
        row("Of it, the BMP write alone", stat_text(s, "save_ms", "ms", 1),
            f"the one `WriteFile` alone: {stat_text(s, 'floorwrite_ms', 'ms', 1)}", s, "save_ms", "floorwrite_ms")
        r = run["save_floor_replace"]
        row("Grab and BMP write over the previous run's file", stat_text(r, "grabsave_ms", "ms", 1),
            f"the floor, over its previous run's file: {stat_text(r, 'floorsave_ms', 'ms', 1)}", r, "grabsave_ms",
            "floorsave_ms")
        row("Of it, the BMP write alone", stat_text(r, "save_ms", "ms", 1),
            f"the one `WriteFile` alone: {stat_text(r, 'floorwrite_ms', 'ms', 1)}", r, "save_ms", "floorwrite_ms")
        for name, run_of in (("a new file", s), ("over the previous run's file", r)):
            row(f"Of the one `WriteFile`, its `CreateFile` ({name})", stat_text(run_of, "floorcreate_ms", "ms", 1),
                f"the whole write: {stat_text(run_of, 'floorwrite_ms', 'ms', 1)}", run_of, "floorcreate_ms",
                "floorwrite_ms")
        x = run["save_xwd"]
        row("Grab and BMP write (a new file), 3840 x 2160", stat_text(x, "grabsave_ms", "ms", 1),
            f"`xwd -root -silent > file`: {stat_text(x, 'xwd_file_ms', 'ms', 1)}", x, "grabsave_ms", "xwd_file_ms",
            "<= 0.8", lambda r: r <= 0.8)
        p = run["print"]
        row("One capture printed (PDF printer), 3840 x 2160: document start to end", stat_text(p, "print_ms", "ms", 0),
            f"bare StartDoc, StretchDIBits, EndDoc of the same bits: {stat_text(p, 'printref_ms', 'ms', 0)}",
            p, "print_ms", "printref_ms")
        row("Peak memory of a process that grabs and prints it", stat_text(p, "print_peak_mb", "MB", 1),
            f"the same with the bare print: {stat_text(p, 'printref_peak_mb', 'MB', 1)}", p, "print_peak_mb",
            "printref_peak_mb", "<= 1.05", lambda r: r <= 1.05)
    if "desk" in data:
        run = data["desk"]
        startup_rows(run["startup"])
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

    loads = []
    for name in ("desk", "uhd"):
        run = data.get(name, {})
        if "round_load" in run:
            each = [f"{x:.1f}" for x in run["round_load"][:ROUNDS]]
            if "round_cpu" in run:
                each = [f"{x} ({100 * s:.0f} % stolen)" for x, s in zip(each, steal_shares(run["round_cpu"]))]
            loads.append(f"{name} {', '.join(each)}")
    lines = ([f"Load average (1 minute) as each round started, and the share of the processors' time the virtual "
              f"machine's host took during the round: {'; '.join(loads)}", ""] if loads else [])
    lines += ["| What | Fotoscatto | Reference | Ratio | Rounds, lowest to highest | Target | Met |",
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
    measured = os.path.join(OUT, "measured.txt")
    if os.path.exists(measured):
        with open(measured) as f:
            text = f.read().strip() + "\n\n" + text
    with open(os.path.join(OUT, "table.md"), "w") as f:
        f.write(text + "\n")
    print(text)
    if len(sys.argv) > 2:
        replace_table(sys.argv[2], text)


TABLE_START = "<!-- The bench's table: scripts/bench.sh writes from here. -->"
TABLE_END = "<!-- The end of the bench's table. -->"


def replace_table(path, text):
    """Puts the new table in place of the last one, between its two marks."""
    with open(path) as f:
        document = f.read()
    start, end = document.find(TABLE_START), document.find(TABLE_END)
    if start < 0 or end < start:
        sys.exit(f"bench: {path} has no marks for the table ({TABLE_START} ... {TABLE_END})")
    document = document[:start + len(TABLE_START)] + "\n\n" + text + "\n\n" + document[end:]
    with open(path, "w") as f:
        f.write(document)
    print(f"\nbench: the table is in {path}")


if __name__ == "__main__":
    main()
