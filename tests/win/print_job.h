#pragma once
// The suite of the cases that print on the default printer, in more than one file.

#include <gtest/gtest.h>

#include "tests/printer_presence.h"

class PrintJob : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_PRINTER_PRESENT(); }
};
