#include <gtest/gtest.h>

#include "support/destination.h"

namespace {

TEST(DestinationItems, MapBothWaysInTheDialogsOrder) {
  struct Case {
    TCaptureDestination code;
    int item;
  } cases[] = {{cdPrinter, 0}, {cdFile, 1}, {cdClipboard, 2}, {cdAsk, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(DestinationToItem(c.code), c.item) << int(c.code);
    EXPECT_EQ(ItemToDestination(c.item), c.code) << c.item;
  }
}

TEST(DestinationItems, CodesTheProgramNeverWritesShowAsAskAndStrayItemsStoreAsk) {
  for (int code = 4; code <= 255; ++code) EXPECT_EQ(DestinationToItem(static_cast<TCaptureDestination>(code)), 3);
  for (int item : {-1, 4, 100}) EXPECT_EQ(ItemToDestination(item), cdAsk) << item;
}

}  // namespace
