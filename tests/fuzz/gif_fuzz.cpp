// libFuzzer target: any bytes either fail with a PlatformError or decode into
// frames that lie on the screen and compose; never a read or write out of bounds.
// Built and run by scripts/fuzz-gif.sh, not by the normal build.

#include <cstdint>
#include <cstdlib>

#include "platform/base/error.h"
#include "platform/images/gif_composer.h"
#include "platform/images/gif_decoder.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodedGif gif;
  try {
    gif = DecodeGif(data, size);
  } catch (const PlatformError&) {
    return 0;
  }
  Require(!gif.frames.empty());
  for (const GifFrame& frame : gif.frames) {
    Require(frame.width > 0 && frame.height > 0);
    Require(frame.left + frame.width <= gif.screen_width && frame.top + frame.height <= gif.screen_height);
    Require(frame.pixels.size() == static_cast<std::size_t>(frame.width) * frame.height);
  }
  try {
    const ComposedGif composed = ComposeGif(gif);
    Require(composed.frames.size() == gif.frames.size());
    for (const GifCanvas& canvas : composed.frames)
      Require(canvas.bgra.size() == static_cast<std::size_t>(composed.width) * composed.height * 4);
  } catch (const PlatformError&) {
  }
  return 0;
}
