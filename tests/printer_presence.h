#pragma once
// Whether the test bed has a printer. Each ctest entry has the PDF printer or no
// printer at all (PRINTER in tests/CMakeLists.txt). The suites that print, and those
// that count on having none, check it before each case, so that a suite in the
// wrong entry fails at once and says why.

#include <gtest/gtest.h>
#include <windows.h>

#include <winspool.h>

inline bool HasDefaultPrinter() {
  char name[512] = {};
  DWORD size = sizeof name;
  return GetDefaultPrinterA(name, &size) != FALSE;
}

#define ASSERT_PRINTER_PRESENT() \
  ASSERT_TRUE(HasDefaultPrinter()) << "this suite prints: its ctest entry needs PRINTER (tests/CMakeLists.txt)"
#define ASSERT_NO_PRINTER() \
  ASSERT_FALSE(HasDefaultPrinter()) << "this suite counts on having no printer: its ctest entry must have none"
