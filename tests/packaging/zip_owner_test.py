#!/usr/bin/env python3
"""cmake/packaging/zip_owner.py on zips like the one cpack writes.

Fault it catches: the portable zip carrying the user and group ids of whoever ran
cpack (so two builders get two different zips), or a zip damaged by clearing them.
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "cmake", "packaging", "zip_owner.py")
UNIX_OWNER_FIELD = 0x7875


def owner_field(uid, gid, size):
    return struct.pack("<HHBB", UNIX_OWNER_FIELD, 3 + 2 * size, 1, size) + uid.to_bytes(size, "little") + \
        bytes([size]) + gid.to_bytes(size, "little")


def time_field(mtime):
    return struct.pack("<HHBI", 0x5455, 5, 1, mtime)


def owners(data):
    """Every (uid, gid) of an owner field in the file, local headers and directory alike."""
    found, pos = [], data.find(struct.pack("<H", UNIX_OWNER_FIELD))
    while pos >= 0 and pos + 6 <= len(data):
        _, size, version, uid_size = struct.unpack_from("<HHBB", data, pos)
        if version == 1 and size == 3 + 2 * uid_size:
            uid = int.from_bytes(data[pos + 6:pos + 6 + uid_size], "little")
            gid = int.from_bytes(data[pos + 7 + uid_size:pos + 7 + 2 * uid_size], "little")
            found.append((uid, gid))
        pos = data.find(struct.pack("<H", UNIX_OWNER_FIELD), pos + 1)
    return found


class ZipOwner(unittest.TestCase):
    def make_zip(self, entries):
        path = os.path.join(self.folder.name, "package.zip")
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
            for name, content, extra in entries:
                info = zipfile.ZipInfo(name, (2026, 12, 21, 10, 47, 14))
                info.extra = extra
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, content)
        return path

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def test_clears_the_ids_and_changes_nothing_else(self):
        cases = [
            ("one entry, 4-byte ids as cpack writes them",
             [("Fotoscatto-1.0.0-portable/Fotoscatto.exe", b"MZ" + bytes(5000), time_field(1797850035) + owner_field(1000, 1000, 4))]),
            ("2-byte ids, the field first",
             [("a.txt", b"x" * 100, owner_field(65534, 65534, 2) + time_field(1))]),
            ("several entries, one without the field",
             [("dir/a", b"a" * 10, owner_field(501, 20, 4)), ("dir/b", b"b", time_field(2)),
              ("dir/c", b"c" * 3000, owner_field(1001, 1002, 4))]),
        ]
        for what, entries in cases:
            with self.subTest(what):
                path = self.make_zip(entries)
                with open(path, "rb") as f:
                    before = f.read()
                subprocess.run([sys.executable, SCRIPT, path], check=True)
                with open(path, "rb") as f:
                    after = f.read()
                with_field = [extra for _, _, extra in entries if owners(extra)]
                self.assertEqual(owners(after), [(0, 0)] * (2 * len(with_field)))
                # Only id bytes change: each field twice, uid and gid of its id size.
                self.assertEqual(len(after), len(before))
                changed = sum(1 for a, b in zip(before, after) if a != b)
                self.assertLessEqual(changed, sum(2 * 2 * extra[extra.find(struct.pack("<H", UNIX_OWNER_FIELD)) + 5]
                                                  for extra in with_field))
                with zipfile.ZipFile(path) as z:
                    self.assertIsNone(z.testzip())
                    self.assertEqual([z.read(name) for name, _, _ in entries], [c for _, c, _ in entries])

    def test_a_file_that_is_no_zip_fails_and_stays_as_it_was(self):
        path = os.path.join(self.folder.name, "not.zip")
        with open(path, "wb") as f:
            f.write(b"not a zip at all")
        result = subprocess.run([sys.executable, SCRIPT, path], capture_output=True)
        self.assertNotEqual(result.returncode, 0)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"not a zip at all")


if __name__ == "__main__":
    unittest.main()
