#pragma once
// Writes small GIF files for the tests, block by block, so that a test can also
// write what a good encoder never would: odd code streams, frames off the screen,
// missing terminators.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/images/gif_decoder.h"

struct LzwOptions {
  bool clear_first = true;
  bool clear_when_full = true;  // false: keep the full table, go on with 12-bit codes
  int clear_every = 0;          // also clear after this many codes (0: never)
  bool end_code = true;
};

// The LZW code stream (not yet in sub-blocks) for one frame's indices.
std::vector<std::uint8_t> EncodeLzw(const std::vector<std::uint8_t>& indices, int minimum_code_size,
                                    const LzwOptions& options = {});

// Packs (code, width) pairs least significant bit first, for hand-made code streams.
std::vector<std::uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes);

struct ScreenSettings {
  std::string signature = "GIF89a";
  int width = 4;
  int height = 2;
  std::vector<GifColour> global_table;  // empty: none
  int colour_resolution = 8;
  bool sorted = false;
  int background_index = 0;
  int pixel_aspect = 0;
};

struct ControlSettings {
  int disposal = 0;
  int delay = 0;
  bool transparency = false;
  int transparent_index = 0;
  bool user_input = false;
};

struct FrameSettings {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row order; written interlaced when asked
  std::vector<GifColour> local_table;
  bool local_table_sorted = false;
  bool interlaced = false;
  int minimum_code_size = 2;
  LzwOptions lzw;
  bool own_code_stream = false;  // write code_stream instead of encoding pixels
  std::vector<std::uint8_t> code_stream;
};

class GifWriter {
 public:
  GifWriter& Screen(const ScreenSettings& screen);
  GifWriter& Loop(int count);
  GifWriter& Control(const ControlSettings& control);
  GifWriter& Comment(const std::string& text);
  // An extension with the given label and data, in sub-blocks.
  GifWriter& Extension(std::uint8_t label, const std::vector<std::uint8_t>& data);
  GifWriter& Frame(const FrameSettings& frame);
  GifWriter& Raw(const std::vector<std::uint8_t>& bytes);
  GifWriter& Trailer();

  const std::vector<std::uint8_t>& Data() const { return data_; }
  // Where each frame's block ends: a cut there keeps that frame whole.
  const std::vector<std::size_t>& FrameEnds() const { return frame_ends_; }

 private:
  void Word(int value);
  void ColourTable(const std::vector<GifColour>& table);
  void SubBlocks(const std::vector<std::uint8_t>& bytes);

  std::vector<std::uint8_t> data_;
  std::vector<std::size_t> frame_ends_;
};
