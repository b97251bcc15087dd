#pragma once
// Reads a GIF87a or GIF89a file into the facts it stores and each frame's colour
// indices. Pure C++: the Win32 player and the native tests share it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GifColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

struct GifFrame {
  // Image descriptor; the rectangle always lies inside the logical screen.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool has_local_table = false;
  bool local_table_sorted = false;
  std::vector<GifColour> local_table;
  bool interlaced = false;
  int lzw_minimum_code_size = 0;

  // From the graphic control extension before this frame, if there was one.
  bool has_control_extension = false;
  int disposal = 0;  // as stored, 0..7
  int delay = 0;     // hundredths of a second
  bool user_input = false;
  bool has_transparency = false;
  int transparent_index = 0;

  // width * height colour indices, rows top to bottom (interlaced frames are
  // put back into row order).
  std::vector<std::uint8_t> pixels;
};

struct DecodedGif {
  std::string signature;  // "GIF87a" or "GIF89a"
  int screen_width = 0;
  int screen_height = 0;
  bool has_global_table = false;
  int colour_resolution = 0;  // bits per primary colour, 1..8
  bool global_table_sorted = false;
  int background_index = 0;
  int pixel_aspect = 0;  // the stored byte
  std::vector<GifColour> global_table;
  std::optional<int> loop_count;  // NETSCAPE2.0 loop count; 0 loops for ever
  std::vector<GifFrame> frames;   // never empty

  // Decoding stopped at missing or damaged data after at least one whole frame:
  // frames holds the whole frames before that point.
  bool truncated = false;
};

// Throws PlatformError ("Invalid GIF image", or "GIF image is too large" when the
// logical screen or the frames together pass the decoder's limits) when not a
// single frame could be decoded.
DecodedGif DecodeGif(const std::uint8_t* data, std::size_t size);
DecodedGif DecodeGif(const std::vector<std::uint8_t>& data);

// The decoder's limits, so that no file can make it allocate without bound.
constexpr std::int64_t kGifMaxScreenPixels = std::int64_t{1} << 24;
constexpr std::int64_t kGifMaxDecodedPixels = std::int64_t{1} << 26;  // all frames together
