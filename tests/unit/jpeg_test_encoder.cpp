#include "tests/unit/jpeg_test_encoder.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

std::vector<std::uint8_t> EncodeJpeg(const JpegSettings& settings, const std::vector<std::uint8_t>& pixels) {
  // libjpeg's default error handler is left in place: a failure here is a broken
  // test, and it prints why and ends the test program.
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);

  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);

  cinfo.image_width = static_cast<JDIMENSION>(settings.width);
  cinfo.image_height = static_cast<JDIMENSION>(settings.height);
  cinfo.input_components = settings.components;
  cinfo.in_color_space = settings.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, settings.quality, TRUE);
  const int luminance_sampling = settings.components == 3 && settings.subsample_chroma ? 2 : 1;
  cinfo.comp_info[0].h_samp_factor = luminance_sampling;
  cinfo.comp_info[0].v_samp_factor = luminance_sampling;
  if (settings.progressive) jpeg_simple_progression(&cinfo);

  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(settings.width) * settings.components;
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg only reads the rows, but its row type is not const.
    JSAMPROW row = const_cast<JSAMPROW>(&pixels[cinfo.next_scanline * stride]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);

  std::vector<std::uint8_t> file(buffer, buffer + size);
  std::free(buffer);  // jpeg_mem_dest's buffer comes from malloc
  return file;
}
