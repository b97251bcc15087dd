#include <gtest/gtest.h>

#include "platform/images/bmp_format.h"

namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& b, int at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

TEST(Bmp24, RowsArePaddedToFourBytes) {
  struct Case {
    int width;
    std::uint32_t row;
  } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {1280, 3840}, {1366, 4100}};
  for (const Case& c : cases) EXPECT_EQ(Bmp24RowBytes(c.width), c.row) << c.width;
}

TEST(Bmp24, HeadersDescribeABottomUpImageWithoutColourTable) {
  const auto h = Bmp24Headers(1366, 768);
  ASSERT_EQ(h.size(), 54u);
  EXPECT_EQ(h[0], 'B');
  EXPECT_EQ(h[1], 'M');
  EXPECT_EQ(U32(h, 2), 54u + 4100u * 768u);
  EXPECT_EQ(U32(h, 6), 0u);
  EXPECT_EQ(U32(h, 10), 54u);
  EXPECT_EQ(U32(h, 14), 40u);
  EXPECT_EQ(U32(h, 18), 1366u);
  EXPECT_EQ(U32(h, 22), 768u);  // positive height: bottom-up rows
  EXPECT_EQ(h[26] | h[27] << 8, 1);
  EXPECT_EQ(h[28] | h[29] << 8, 24);
  EXPECT_EQ(U32(h, 30), 0u);
  EXPECT_EQ(U32(h, 34), 4100u * 768u);
  EXPECT_EQ(U32(h, 46), 0u);
}

}  // namespace
