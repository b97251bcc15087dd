#include "platform/images/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <limits>
#include <string>

// jpeglib.h uses FILE and size_t without including their headers.
#include <jpeglib.h>

#include "platform/base/error.h"
#include "platform/images/bmp_format.h"

#ifndef MEM_SRCDST_SUPPORTED
#error "libjpeg without jpeg_mem_src: build libjpeg-turbo with the jpeg62 API"
#endif

namespace {

// libjpeg hands its callbacks a pointer to pub; the rest rides along behind it.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf stop;
  int code = 0;
  char text[JMSG_LENGTH_MAX] = {};
};

extern "C" {

// Called instead of libjpeg's error_exit, which would print and end the process.
// Nothing here may throw: we are inside libjpeg's C frames.
static void StopDecoding(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  errors->code = errors->pub.msg_code;
  (*errors->pub.format_message)(cinfo, errors->text);
  std::longjmp(errors->stop, 1);
}

// Level -1 is a warning about damaged data, which libjpeg would patch over and
// carry on; we want no half pictures, so it stops the decoder like an error.
// Trace messages (level 0 and up) are dropped.
static void StopOnWarning(j_common_ptr cinfo, int level) {
  if (level < 0) StopDecoding(cinfo);
}

static void DiscardMessage(j_common_ptr) {}

}  // extern "C"

// Owns the decompressor so that every way out, a longjmp'd error, a refusal or
// bad_alloc, destroys it. Safe before jpeg_create_decompress has succeeded too:
// destroying frees only what was made.
class Decompressor {
 public:
  Decompressor() {
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = StopDecoding;
    errors.pub.emit_message = StopOnWarning;
    errors.pub.output_message = DiscardMessage;
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }

  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
};

void CopyRow(const JSAMPLE* in, int width, int components, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, in += components, out += 3) {
    if (components == 1) {
      out[0] = out[1] = out[2] = in[0];
    } else {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
}

// Everything that can reach libjpeg's error_exit runs here, below the setjmp.
// Returns false when libjpeg stopped; decoder.errors says why. No local with a
// destructor may live here: the longjmp would skip it.
bool Decode(Decompressor& decoder, const std::uint8_t* data, std::size_t size, DecodedJpeg& out) {
  jpeg_decompress_struct& cinfo = decoder.cinfo;
  if (setjmp(decoder.errors.stop) != 0) return false;

  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width > static_cast<JDIMENSION>(kJpegMaxSide) ||
      cinfo.image_height > static_cast<JDIMENSION>(kJpegMaxSide)) {
    throw PlatformError("JPEG image is too large");
  }

  // Release 6 converts YCbCr to RGB but not grey to RGB: grey is widened below.
  cinfo.out_color_space = cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&cinfo);

  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.row_bytes = Bmp24RowBytes(out.width);
  out.pixels.assign(std::size_t{out.row_bytes} * static_cast<std::size_t>(out.height), 0);

  // Freed with the decompressor.
  const int components = cinfo.output_components;
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               cinfo.output_width * static_cast<JDIMENSION>(components), 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    const std::size_t bottom_up = cinfo.output_height - 1 - cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, row, 1);
    CopyRow(row[0], out.width, components, &out.pixels[bottom_up * out.row_bytes]);
  }

  // Reads on to the end marker, so that junk after the last row is refused too.
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

DecodedJpeg DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  if (size > std::numeric_limits<unsigned long>::max()) throw PlatformError("JPEG image is too large");
  Decompressor decoder;
  DecodedJpeg out;
  if (!Decode(decoder, data, size, out)) {
    throw PlatformError("JPEG error #" + std::to_string(decoder.errors.code) + ": " + decoder.errors.text);
  }
  return out;
}

DecodedJpeg DecodeJpeg(const std::vector<std::uint8_t>& data) { return DecodeJpeg(data.data(), data.size()); }
