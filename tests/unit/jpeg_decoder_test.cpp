#include "platform/images/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/base/error.h"
#include "tests/unit/jpeg_test_encoder.h"

namespace {

struct Rgb {
  int red, green, blue;
};

// Red grows to the right and green downwards, so a picture turned over or
// mirrored shows; blue falls across both. Smooth, so JPEG keeps it closely.
Rgb GradientAt(int x, int y, int width, int height) {
  const int red = width > 1 ? 255 * x / (width - 1) : 0;
  const int green = height > 1 ? 255 * y / (height - 1) : 0;
  return {red, green, 255 - (red + green) / 2};
}

std::vector<std::uint8_t> SourcePixels(const JpegSettings& settings) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < settings.height; ++y) {
    for (int x = 0; x < settings.width; ++x) {
      const Rgb c = GradientAt(x, y, settings.width, settings.height);
      if (settings.components == 1) {
        pixels.push_back(static_cast<std::uint8_t>(c.red));
      } else {
        pixels.push_back(static_cast<std::uint8_t>(c.red));
        pixels.push_back(static_cast<std::uint8_t>(c.green));
        pixels.push_back(static_cast<std::uint8_t>(c.blue));
      }
    }
  }
  return pixels;
}

std::vector<std::uint8_t> GradientJpeg(const JpegSettings& settings) {
  return EncodeJpeg(settings, SourcePixels(settings));
}

// The pixel at (x, y) counted from the top left, read from the bottom-up rows.
Rgb DecodedAt(const DecodedJpeg& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(image.height - 1 - y) * image.row_bytes + 3 * x];
  return {p[2], p[1], p[0]};
}

std::string ErrorOf(const std::vector<std::uint8_t>& data) {
  try {
    DecodeJpeg(data);
  } catch (const PlatformError& error) {
    return error.what();
  }
  return "no error";
}

std::string LibjpegError(int code, const std::string& text) {
  return "JPEG error #" + std::to_string(code) + ": " + text;
}

// Offset of the first marker 0xFF code after the SOI marker, found by walking the
// marker segments; the tests use it to damage one table on purpose.
std::size_t FindMarker(const std::vector<std::uint8_t>& data, std::uint8_t code) {
  std::size_t at = 2;
  while (at + 4 <= data.size() && data[at] == 0xFF) {
    if (data[at + 1] == code) return at;
    at += 2 + (data[at + 2] << 8 | data[at + 3]);
  }
  ADD_FAILURE() << "marker " << int{code} << " not found";
  return 0;
}

TEST(JpegDecoder, DecodesEncodedPicturesBackIntoBottomUpBgrRows) {
  struct Case {
    const char* name;
    JpegSettings settings;
    // JPEG is lossy, and 2 x 2 sampling blurs colour most in small pictures with
    // steep gradients. A row or column out of place, a flip or swapped channels
    // put the mean error far above these.
    int max_error;
    double mean_error;
  };
  // {width, height, components, subsample_chroma, progressive, quality}
  const Case cases[] = {
      {"the about box's size and sampling", {750, 550, 3, true, false, 95}, 8, 1.0},
      {"a quarter of it, row not a multiple of four bytes", {375, 275, 3, true, false, 95}, 8, 1.0},
      {"4:2:0, partial blocks on both sides", {17, 9, 3, true, false, 95}, 24, 4.0},
      {"4:4:4", {17, 9, 3, false, false, 95}, 6, 1.5},
      {"4:4:4 at 750 x 550", {750, 550, 3, false, false, 95}, 6, 1.0},
      {"grey", {33, 7, 1, false, false, 95}, 2, 0.5},
      {"grey at 750 x 550", {750, 550, 1, false, false, 95}, 2, 0.5},
      {"progressive colour", {40, 24, 3, true, true, 95}, 14, 1.5},
      {"progressive grey", {21, 13, 1, false, true, 95}, 2, 0.5},
      {"one pixel", {1, 1, 3, true, false, 95}, 4, 1.0},
      {"one pixel wide", {1, 30, 3, false, false, 95}, 4, 1.0},
      {"one row", {30, 1, 3, false, false, 95}, 4, 1.0},
      {"widest accepted", {kJpegMaxSide, 1, 3, true, false, 95}, 6, 1.0},
      {"tallest accepted", {1, kJpegMaxSide, 1, false, false, 95}, 2, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JpegSettings& s = c.settings;
    const DecodedJpeg image = DecodeJpeg(GradientJpeg(s));
    ASSERT_EQ(image.width, s.width);
    ASSERT_EQ(image.height, s.height);
    const std::uint32_t row_bytes = (static_cast<std::uint32_t>(s.width) * 3 + 3) / 4 * 4;
    ASSERT_EQ(image.row_bytes, row_bytes);
    ASSERT_EQ(image.pixels.size(), std::size_t{row_bytes} * s.height);

    int worst = 0;
    double total = 0;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        const Rgb want = GradientAt(x, y, s.width, s.height);
        const Rgb got = DecodedAt(image, x, y);
        if (s.components == 1) {
          // Grey is spread over all three channels alike.
          ASSERT_EQ(got.green, got.red);
          ASSERT_EQ(got.blue, got.red);
          worst = std::max(worst, std::abs(got.red - want.red));
          total += std::abs(got.red - want.red);
        } else {
          for (const int error : {got.red - want.red, got.green - want.green, got.blue - want.blue}) {
            worst = std::max(worst, std::abs(error));
            total += std::abs(error) / 3.0;
          }
        }
      }
      for (std::uint32_t pad = static_cast<std::uint32_t>(s.width) * 3; pad < row_bytes; ++pad)
        ASSERT_EQ(image.pixels[y * row_bytes + pad], 0) << "padding of row " << y;
    }
    EXPECT_LE(worst, c.max_error);
    EXPECT_LE(total / (s.width * s.height), c.mean_error);
  }
}

TEST(JpegDecoder, StoresEachPrimaryInItsDibByte) {
  struct Case {
    const char* name;
    Rgb colour;
  };
  const Case cases[] = {
      {"red", {255, 0, 0}}, {"green", {0, 255, 0}}, {"blue", {0, 0, 255}}, {"dark orange", {200, 100, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegSettings settings;
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < settings.width * settings.height; ++i)
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(c.colour.red), static_cast<std::uint8_t>(c.colour.green),
                                   static_cast<std::uint8_t>(c.colour.blue)});
    const DecodedJpeg image = DecodeJpeg(EncodeJpeg(settings, pixels));
    ASSERT_EQ(image.width, settings.width);
    // In memory a DIB pixel is blue, green, red.
    const std::uint8_t* p = &image.pixels[5 * image.row_bytes + 3 * 7];
    EXPECT_NEAR(p[0], c.colour.blue, 4);
    EXPECT_NEAR(p[1], c.colour.green, 4);
    EXPECT_NEAR(p[2], c.colour.red, 4);
  }
}

TEST(JpegDecoder, RefusesPicturesPastTheSizeLimit) {
  const JpegSettings cases[] = {{kJpegMaxSide + 1, 1, 3, true, false, 95}, {1, kJpegMaxSide + 1, 1, false, false, 95}};
  for (const JpegSettings& s : cases) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    EXPECT_EQ(ErrorOf(GradientJpeg(s)), "JPEG image is too large");
  }
}

TEST(JpegDecoder, RefusesDamagedData) {
  const std::vector<std::uint8_t> good = GradientJpeg({17, 9, 3, true, false, 95});

  std::vector<std::uint8_t> bad_huffman_counts = good;
  // The count of 1-bit codes of the first table: 255 codes cannot fit.
  bad_huffman_counts[FindMarker(good, 0xC4) + 5] = 0xFF;

  std::vector<std::uint8_t> marker_in_scan = good;
  // A restart marker where none is expected, in the middle of the entropy-coded data.
  const std::size_t scan_header = FindMarker(good, 0xDA);
  const std::size_t scan_data = scan_header + 2 + (good[scan_header + 2] << 8 | good[scan_header + 3]);
  const std::size_t middle = scan_data + (good.size() - 2 - scan_data) / 2;
  marker_in_scan[middle] = 0xFF;
  marker_in_scan[middle + 1] = 0xD0;

  std::vector<std::uint8_t> junk_before_end = good;
  // Seen only when the decoder reads on to the end marker after the last row.
  junk_before_end.insert(junk_before_end.end() - 2, 16, 0x5A);

  std::vector<std::uint8_t> random_bytes;
  unsigned state = 12345;
  for (int i = 0; i < 64; ++i) {
    state = state * 1103515245u + 12345u;
    random_bytes.push_back(static_cast<std::uint8_t>(state >> 16));
  }

  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::string error_start;  // what the message starts with
  };
  const Case cases[] = {
      {"empty", {}, LibjpegError(JERR_INPUT_EMPTY, "Empty input file")},
      {"random bytes", random_bytes, LibjpegError(JERR_NO_SOI, "Not a JPEG file")},
      {"only the start marker", {0xFF, 0xD8}, LibjpegError(JWRN_JPEG_EOF, "Premature end of JPEG file")},
      {"start and end markers, no picture", {0xFF, 0xD8, 0xFF, 0xD9},
       LibjpegError(JERR_NO_IMAGE, "JPEG datastream contains no image")},
      {"a GIF signature", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0},
       LibjpegError(JERR_NO_SOI, "Not a JPEG file: starts with 0x47 0x49")},
      {"Huffman table that cannot be", bad_huffman_counts,
       LibjpegError(JERR_BAD_HUFF_TABLE, "Bogus Huffman table definition")},
      {"a marker inside the scan", marker_in_scan,
       LibjpegError(JWRN_HIT_MARKER, "Corrupt JPEG data: premature end of data segment")},
      {"junk between the scan and the end marker", junk_before_end,
       LibjpegError(JWRN_EXTRANEOUS_DATA, "Corrupt JPEG data: ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = ErrorOf(c.data);
    EXPECT_EQ(error.substr(0, c.error_start.size()), c.error_start) << error;
  }
}

TEST(JpegDecoder, RefusesAFileCutAnywhere) {
  struct Case {
    const char* name;
    JpegSettings settings;
  };
  const Case files[] = {{"colour", {17, 9, 3, true, false, 90}},
                        {"grey", {17, 9, 1, false, false, 90}},
                        {"progressive", {17, 9, 3, true, true, 90}}};
  for (const Case& file : files) {
    const std::vector<std::uint8_t> whole = GradientJpeg(file.settings);
    ASSERT_NO_THROW(DecodeJpeg(whole));
    for (std::size_t size = 1; size < whole.size(); ++size) {
      SCOPED_TRACE(std::string(file.name) + ", cut at " + std::to_string(size) + " of " + std::to_string(whole.size()));
      const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      ASSERT_EQ(ErrorOf(cut), LibjpegError(JWRN_JPEG_EOF, "Premature end of JPEG file"));
    }
  }
}

}  // namespace
