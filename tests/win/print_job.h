#pragma once
// The fixture of the cases that print on the default printer, in more than one file;
// their suites run in the ctest entry that has a printer.

#include <gtest/gtest.h>

#include "tests/printer_presence.h"

class PrintJob : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_PRINTER_PRESENT(); }
};
