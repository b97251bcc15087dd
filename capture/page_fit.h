#pragma once
// Where the captured image goes on the printed page. Pure arithmetic in device
// units, so it is checked natively.

namespace page {

// Kept free of the image: the date line below it, the side text to its left.
constexpr int kBottomReserve = 200;
constexpr int kLeftReserve = 100;

}  // namespace page

// number * numerator / denominator through a 64-bit product, rounded to the nearest
// integer with halves away from zero; -1 when the denominator is 0 or the result
// does not fit in 32 bits. The same answers as Windows' MulDiv.
int MulDivRounded(int number, int numerator, int denominator);

struct PageFit {
  int width = 0;
  int height = 0;
};

// The image's size on the page, proportions kept, within the page minus the
// reserves. The height limits only when the full-height width is strictly less
// than the room there is; a tie takes the width.
PageFit FitImageToPage(int pageWidth, int pageHeight, int imageWidth, int imageHeight);
