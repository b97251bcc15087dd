#!/usr/bin/env python3
"""tools/icon/make_icon.py against the icon the program is built with.

Fault it catches: the drawing script changed and resources/fotoscatto.ico not made
again (or the other way round), so that the icon shipped is not the one the
script draws; or a script whose output changes from run to run.
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "tools", "icon", "make_icon.py")
ICON = os.path.join(ROOT, "resources", "fotoscatto.ico")


class MakeIcon(unittest.TestCase):
    def draw(self, folder, name):
        path = os.path.join(folder, name)
        subprocess.run([sys.executable, SCRIPT, path], check=True)
        with open(path, "rb") as f:
            return f.read()

    def test_the_committed_icon_is_what_the_script_draws_on_every_run(self):
        with tempfile.TemporaryDirectory() as folder:
            first = self.draw(folder, "first.ico")
            second = self.draw(folder, "second.ico")
        with open(ICON, "rb") as f:
            committed = f.read()
        self.assertEqual(first, second, "two runs of the script differ")
        self.assertEqual(first, committed, "resources/fotoscatto.ico is not what the script draws: run "
                         "python3 tools/icon/make_icon.py resources/fotoscatto.ico")


if __name__ == "__main__":
    unittest.main()
