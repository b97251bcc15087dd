#!/usr/bin/env python3
"""scripts/check-includes.py against faults planted in a scratch copy of the
sources, one at a time: each must fail the check, named by its file, and the
copy as it is must pass."""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "scripts", "check-includes.py")
PARTS = ("platform", "support", "capture", "dialogs", "shell")

# What is planted (a file, and a line added at its end), and what the check must say.
CASES = [
    ("an include against the platform's direction, spelt from the including folder",
     "platform/win32/window.cpp", '#include "../forms/form.h"', "wrong way: platform/win32/window.cpp"),
    ("an include against the platform's direction, spelt in angle brackets",
     "platform/win32/window.cpp", "#include <platform/forms/form.h>", "wrong way: platform/win32/window.cpp"),
    ("an include against the platform's direction, spelt from the root",
     "platform/images/bitmap.cpp", '#include "platform/forms/form.h"', "wrong way: platform/images/bitmap.cpp"),
    ("the platform's plain C++ including a Win32 unit",
     "platform/base/retry.cpp", '#include "platform/win32/handles.h"', "wrong way: platform/base/retry.cpp"),
    ("the platform including the shell",
     "platform/win32/window.cpp", '#include "shell/main_form.h"', "wrong way: platform/win32/window.cpp"),
    ("support including a capture unit",
     "support/destination.cpp", '#include "capture/flash.h"', "wrong way: support/destination.cpp"),
    ("support including the dialogs, from its own folder",
     "support/destination.cpp", '#include "../dialogs/about.h"', "wrong way: support/destination.cpp"),
    ("capture including the dialogs beside it",
     "capture/flash.cpp", '#include "dialogs/about.h"', "wrong way: capture/flash.cpp"),
    ("the dialogs including the shell",
     "dialogs/about.cpp", '#include "shell/main_form.h"', "wrong way: dialogs/about.cpp"),
    ("a platform unit including the application",
     "platform/forms/form.cpp", '#include "platform/forms/application.h"', "call up: platform/forms/form.cpp"),
    ("a dialog including the application",
     "dialogs/about.cpp", '#include "platform/forms/application.h"', "call up: dialogs/about.cpp"),
    ("an include loop between two units",
     "platform/win32/window.h", '#include "platform/win32/message_loop.h"', "include loop:"),
    ("Application() in the shell",
     "shell/main_form.cpp", "void Planted() { Application().Run(); }", "application reached for: shell/main_form.cpp"),
    ("::Application() in the shell",
     "shell/main_form.cpp", "void Planted() { ::Application().Run(); }",
     "application reached for: shell/main_form.cpp"),
    ("Application() in capture/",
     "capture/flash.cpp", "void Planted() { Application().Run(); }", "application reached for: capture/flash.cpp"),
    ("Application() in a subfolder of shell/",
     "shell/tray/planted.cpp", "void Planted() { Application().Run(); }",
     "application reached for: shell/tray/planted.cpp"),
    ("an include against the direction from a subfolder of capture/",
     "capture/grab/planted.cpp", '#include "../../shell/main_form.h"', "wrong way: capture/grab/planted.cpp"),
]


def check(root):
    run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        clean = os.path.join(scratch, "clean")
        for part in PARTS:
            shutil.copytree(os.path.join(ROOT, part), os.path.join(clean, part))
        status, output = check(clean)
        if status != 0:
            print(f"FAIL the sources as they are: exit {status}\n{output}")
            failures += 1
        else:
            print("ok   the sources as they are pass")
        for number, (what, path, line, expected) in enumerate(CASES):
            copy = os.path.join(scratch, str(number))
            shutil.copytree(clean, copy)
            target = os.path.join(copy, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "a", encoding="utf-8") as f:
                f.write("\n" + line + "\n")
            status, output = check(copy)
            if status != 1 or expected not in output:
                print(f"FAIL {what}: exit {status}, expected a line with {expected!r}; the check said:\n{output}")
                failures += 1
            else:
                print(f"ok   {what}")
            shutil.rmtree(copy)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
