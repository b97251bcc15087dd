#!/usr/bin/env python3
"""The DLLs Fotoscatto.exe imports, read from its PE file.

Fault it catches: a DLL imported at start-up that Windows does not always take
from its own folder (not a KnownDLL), which a file of the same name beside the
program would replace; such a DLL must be delay-loaded, where the program loads
it by its full path in the system folder.

Usage: import_table_test.py Fotoscatto.exe
"""
import struct
import sys
import unittest

# Windows 7's KnownDLLs (HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs),
# the oldest system the program runs on; later systems list more.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "difxapi.dll", "gdi32.dll", "imagehlp.dll", "imm32.dll",
    "kernel32.dll", "lpk.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll",
    "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "usp10.dll", "wldap32.dll", "ws2_32.dll",
}
# What the program uses beyond those, each loaded on its first use.
DELAY_LOADED = {"winspool.drv", "comdlg32.dll", "ole32.dll", "msimg32.dll", "winmm.dll", "dwmapi.dll"}


class PeFile:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
        optional = pe + 24
        self.image_base = struct.unpack_from("<I", data, optional + 28)[0]
        self.directories = [struct.unpack_from("<II", data, optional + 96 + 8 * i) for i in range(16)]
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            virtual_size, address, raw_size, raw_at = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((address, max(virtual_size, raw_size), raw_at, raw_size))

    def offset(self, rva):
        for address, size, raw_at, raw_size in self.sections:
            if address <= rva < address + size and rva - address < raw_size:
                return raw_at + rva - address
        return None

    def text(self, rva):
        at = self.offset(rva)
        if at is None:
            return None
        end = self.data.find(b"\0", at)
        return self.data[at:end].decode("latin-1") if end > at else None

    def static_imports(self):
        rva, _ = self.directories[1]
        names, at = [], self.offset(rva)
        while at is not None:
            lookup, _, _, name, first = struct.unpack_from("<IIIII", self.data, at)
            if not name and not first:
                break
            names.append(self.text(name).lower())
            at += 20
        return names

    def delay_imports(self):
        """The delay-load descriptors. GNU ld leaves the data directory's entry empty,
        so they are found by their shape: attributes 1 (RVAs), and a name, a module
        handle, an address table and a name table that all lie inside the image."""
        rva, size = self.directories[13]
        found = set()
        if rva:
            at = self.offset(rva)
            while True:
                fields = struct.unpack_from("<8I", self.data, at)
                if not any(fields):
                    break
                found.add(self.text(fields[1]).lower())
                at += 32
            return found
        for at in range(0, len(self.data) - 32, 4):
            attributes, name, module, iat, names = struct.unpack_from("<5I", self.data, at)
            if attributes != 1 or not all(self.offset(x) is not None or self.in_bss(x) for x in (name, iat, names)):
                continue
            if not (self.offset(module) is not None or self.in_bss(module)):
                continue
            text = self.text(name)
            if text and text.lower().endswith((".dll", ".drv")) and text.isprintable():
                found.add(text.lower())
        return found

    def in_bss(self, rva):
        return any(address <= rva < address + size for address, size, _, _ in self.sections)


class ImportTable(unittest.TestCase):
    exe = None

    def setUp(self):
        with open(self.exe, "rb") as f:
            self.pe = PeFile(f.read())

    def test_only_known_dlls_are_imported_at_start_up(self):
        imported = self.pe.static_imports()
        self.assertTrue(imported, "no import table read")
        self.assertEqual([name for name in imported if name not in KNOWN_DLLS], [])

    def test_every_other_dll_is_delay_loaded(self):
        delayed = self.pe.delay_imports()
        self.assertEqual(delayed, DELAY_LOADED)
        self.assertEqual(delayed & set(self.pe.static_imports()), set(), "imported both ways")


if __name__ == "__main__":
    ImportTable.exe = sys.argv.pop(1)
    unittest.main()
