#include "capture/page_fit.h"

#include <cstdint>
#include <limits>

int MulDivRounded(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const std::uint64_t magnitude = product < 0 ? 0 - static_cast<std::uint64_t>(product) : product;
  const std::uint64_t divisor =
      denominator < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(denominator)) : denominator;
  std::uint64_t quotient = magnitude / divisor;
  if ((magnitude % divisor) * 2 >= divisor) ++quotient;
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  if (quotient > limit) return -1;
  return negative ? -static_cast<int>(quotient) : static_cast<int>(quotient);
}

PageFit FitImageToPage(int pageWidth, int pageHeight, int imageWidth, int imageHeight) {
  const int availableHeight = pageHeight - page::kBottomReserve;
  const int availableWidth = pageWidth - page::kLeftReserve;
  const int width = MulDivRounded(imageWidth, availableHeight, imageHeight);
  if (width < availableWidth) return {width, availableHeight};
  return {availableWidth, MulDivRounded(imageHeight, availableWidth, imageWidth)};
}
