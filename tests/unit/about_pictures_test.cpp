// The about box's two pages, read from the source tree: the JPEG format the box
// and its decoder expect, and the parts of each page that its click areas cover.

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/base/error.h"
#include "platform/images/jpeg_decoder.h"
#include "tests/unit/resource_file.h"

namespace {

struct Rect {
  int left, top, width, height;
};

struct Page {
  const char* file;
  Rect language_switch;  // switches to the other page
  Rect small_link;       // the web address in the text
};

const Rect kBanner = {666, 7, 80, 537};  // the web site, on both pages

const Page kPages[] = {
    {"about_italiano.jpg", {43, 129, 44, 30}, {557, 462, 91, 16}},
    {"about_english.jpg", {43, 90, 44, 30}, {539, 496, 91, 16}},
};

// Both files are kept between these sizes, in bytes: the size of the pictures
// that the about box was laid out for.
constexpr std::size_t kSmallest = 95000;
constexpr std::size_t kLargest = 100000;

int Big(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes[at] << 8 | bytes[at + 1]; }

struct Segment {
  int marker;
  std::vector<std::uint8_t> body;  // after the length field
};

// The marker segments in front of the first scan.
std::vector<Segment> HeaderSegments(const std::vector<std::uint8_t>& bytes) {
  std::vector<Segment> segments;
  std::size_t at = 2;
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
    const int marker = bytes[at + 1];
    const std::size_t length = static_cast<std::size_t>(Big(bytes, at + 2));
    if (length < 2 || at + 2 + length > bytes.size()) break;
    segments.push_back({marker, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                                          bytes.begin() + static_cast<std::ptrdiff_t>(at + 2 + length))});
    if (marker == 0xDA) break;  // start of scan: entropy-coded data follows
    at += 2 + length;
  }
  return segments;
}

TEST(AboutPictures, AreBaselineJfifFilesOfTheirSizeAndDensity) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.file);
    const std::vector<std::uint8_t> bytes = ReadResource(page.file);
    ASSERT_GE(bytes.size(), kSmallest);
    EXPECT_LE(bytes.size(), kLargest);
    EXPECT_EQ(Big(bytes, 0), 0xFFD8);  // start of image
    EXPECT_EQ(Big(bytes, bytes.size() - 2), 0xFFD9);

    const std::vector<Segment> segments = HeaderSegments(bytes);
    ASSERT_FALSE(segments.empty());
    const Segment& app0 = segments.front();
    EXPECT_EQ(app0.marker, 0xE0);
    ASSERT_GE(app0.body.size(), 12u);
    EXPECT_EQ(std::string(app0.body.begin(), app0.body.begin() + 5), std::string("JFIF\0", 5));
    EXPECT_EQ(app0.body[5], 1);  // version 1.1
    EXPECT_EQ(app0.body[6], 1);
    EXPECT_EQ(app0.body[7], 1);  // density in dots per inch
    EXPECT_EQ(Big(app0.body, 8), 72);
    EXPECT_EQ(Big(app0.body, 10), 72);

    int frames = 0;
    for (const Segment& segment : segments) {
      const bool frame = segment.marker >= 0xC0 && segment.marker <= 0xCF && segment.marker != 0xC4 &&
                         segment.marker != 0xC8 && segment.marker != 0xCC;
      if (!frame) continue;
      ++frames;
      EXPECT_EQ(segment.marker, 0xC0) << "only a baseline frame";
      ASSERT_EQ(segment.body.size(), 15u);
      EXPECT_EQ(segment.body[0], 8);  // bits per sample
      EXPECT_EQ(Big(segment.body, 1), 550);
      EXPECT_EQ(Big(segment.body, 3), 750);
      EXPECT_EQ(segment.body[5], 3);
      const int ids[3] = {1, 2, 3};
      const int sampling[3] = {0x22, 0x11, 0x11};  // Y 2 x 2, Cb and Cr 1 x 1
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(segment.body[6 + 3 * c], ids[c]) << "component " << c;
        EXPECT_EQ(segment.body[7 + 3 * c], sampling[c]) << "component " << c;
      }
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(segments.back().marker, 0xDA);
  }
}

// libjpeg's error manager, made to count warnings and to return on an error
// instead of ending the process.
struct Errors {
  jpeg_error_mgr pub;
  std::jmp_buf stop;
  char text[JMSG_LENGTH_MAX] = {};
};

extern "C" void StopReading(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<Errors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->text);
  std::longjmp(errors->stop, 1);
}

extern "C" void Quiet(j_common_ptr) {}

struct LibjpegView {
  bool read = false;
  std::string error;
  long warnings = 0;
  J_COLOR_SPACE colour_space = JCS_UNKNOWN;
  bool progressive = true;
  bool saw_jfif = false;
  int jfif_major = 0, jfif_minor = 0, density_unit = 0, x_density = 0, y_density = 0;
  int width = 0, height = 0, components = 0, precision = 0;
  int ids[3] = {}, h_sampling[3] = {}, v_sampling[3] = {};
  unsigned rows = 0;
};

// Everything libjpeg touches while reading, kept out of the reading function's
// own locals: those would be indeterminate after the longjmp back into it.
struct Reading {
  jpeg_decompress_struct cinfo{};
  Errors errors{};
  std::vector<JSAMPLE> row;
  LibjpegView view;
};

// Reads the header and every row with libjpeg itself.
void ReadWithLibjpeg(const std::vector<std::uint8_t>& bytes, Reading& r) {
  r.cinfo.err = jpeg_std_error(&r.errors.pub);
  r.errors.pub.error_exit = StopReading;
  r.errors.pub.output_message = Quiet;
  if (setjmp(r.errors.stop)) {
    r.view.error = r.errors.text;
    r.view.warnings = r.errors.pub.num_warnings;
    jpeg_destroy_decompress(&r.cinfo);
    return;
  }
  jpeg_create_decompress(&r.cinfo);
  jpeg_mem_src(&r.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&r.cinfo, TRUE);
  LibjpegView& view = r.view;
  const jpeg_decompress_struct& cinfo = r.cinfo;
  view.colour_space = cinfo.jpeg_color_space;
  view.progressive = cinfo.progressive_mode != 0;
  view.saw_jfif = cinfo.saw_JFIF_marker != 0;
  view.jfif_major = cinfo.JFIF_major_version;
  view.jfif_minor = cinfo.JFIF_minor_version;
  view.density_unit = cinfo.density_unit;
  view.x_density = cinfo.X_density;
  view.y_density = cinfo.Y_density;
  view.width = static_cast<int>(cinfo.image_width);
  view.height = static_cast<int>(cinfo.image_height);
  view.components = cinfo.num_components;
  view.precision = cinfo.data_precision;
  for (int c = 0; c < 3 && c < cinfo.num_components; ++c) {
    view.ids[c] = cinfo.comp_info[c].component_id;
    view.h_sampling[c] = cinfo.comp_info[c].h_samp_factor;
    view.v_sampling[c] = cinfo.comp_info[c].v_samp_factor;
  }
  jpeg_start_decompress(&r.cinfo);
  r.row.assign(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {r.row.data()};
    view.rows += jpeg_read_scanlines(&r.cinfo, rows, 1);
  }
  jpeg_finish_decompress(&r.cinfo);
  view.warnings = r.errors.pub.num_warnings;
  jpeg_destroy_decompress(&r.cinfo);
  view.read = true;
}

TEST(AboutPictures, LibjpegReadsThemAsYCbCrWithoutAWarning) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.file);
    const std::vector<std::uint8_t> bytes = ReadResource(page.file);
    Reading reading;
    ReadWithLibjpeg(bytes, reading);
    const LibjpegView& view = reading.view;
    ASSERT_TRUE(view.read) << view.error;
    EXPECT_EQ(view.warnings, 0);
    EXPECT_EQ(view.rows, 550u);
    EXPECT_EQ(view.colour_space, JCS_YCbCr);
    EXPECT_FALSE(view.progressive);
    EXPECT_TRUE(view.saw_jfif);
    EXPECT_EQ(view.jfif_major, 1);
    EXPECT_EQ(view.jfif_minor, 1);
    EXPECT_EQ(view.density_unit, 1);
    EXPECT_EQ(view.x_density, 72);
    EXPECT_EQ(view.y_density, 72);
    EXPECT_EQ(view.width, 750);
    EXPECT_EQ(view.height, 550);
    EXPECT_EQ(view.components, 3);
    EXPECT_EQ(view.precision, 8);
    const int ids[3] = {1, 2, 3}, sampling[3] = {2, 1, 1};
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(view.ids[c], ids[c]) << "component " << c;
      EXPECT_EQ(view.h_sampling[c], sampling[c]) << "component " << c;
      EXPECT_EQ(view.v_sampling[c], sampling[c]) << "component " << c;
    }
  }
}

struct Rgb {
  int red, green, blue;
};

Rgb PixelAt(const DecodedJpeg& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(image.height - 1 - y) * image.row_bytes + 3 * x];
  return {p[2], p[1], p[0]};
}

int Luma(Rgb c) { return (299 * c.red + 587 * c.green + 114 * c.blue) / 1000; }

template <typename Test>
int CountIn(const DecodedJpeg& image, Rect r, Test test) {
  int count = 0;
  for (int y = r.top; y < r.top + r.height; ++y)
    for (int x = r.left; x < r.left + r.width; ++x) count += test(PixelAt(image, x, y)) ? 1 : 0;
  return count;
}

// What the user sees under each click area: the program's decoder shows the page,
// and something to click lies where the box listens for a click.
TEST(AboutPictures, ShowSomethingToClickUnderEachClickArea) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.file);
    DecodedJpeg image;
    try {
      image = DecodeJpeg(ReadResource(page.file));
    } catch (const PlatformError& error) {
      FAIL() << error.what();
    }
    ASSERT_EQ(image.width, 750);
    ASSERT_EQ(image.height, 550);

    const auto light = [](Rgb c) { return Luma(c) > 215; };
    const int page_light = CountIn(image, {0, 0, 660, 550}, light);
    EXPECT_GT(page_light, 660 * 550 * 7 / 10) << "a light page";

    // The banner is dark, with the light address written along it.
    const int banner = kBanner.width * kBanner.height;
    EXPECT_GT(CountIn(image, kBanner, [](Rgb c) { return Luma(c) < 110; }), banner * 7 / 10);
    EXPECT_GT(CountIn(image, kBanner, [](Rgb c) { return Luma(c) > 200; }), banner / 40);

    // The switch is a flag: strongly coloured, with little of the page around it.
    const Rect& flag = page.language_switch;
    EXPECT_LT(CountIn(image, flag, light), flag.width * flag.height / 2);
    EXPECT_GT(CountIn(image, flag, [](Rgb c) { return c.red > c.green + 80 && c.red > c.blue + 80; }),
              flag.width * flag.height / 10)
        << "red";

    // The small address is blue link text on the page.
    const Rect& link = page.small_link;
    const int blue = CountIn(image, link, [](Rgb c) { return c.blue > c.red + 60 && Luma(c) < 160; });
    EXPECT_GT(blue, link.width * link.height / 12);
    EXPECT_LT(blue, link.width * link.height / 2);
  }
}

}  // namespace
