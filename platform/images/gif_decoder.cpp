#include "platform/images/gif_decoder.h"

#include <array>
#include <cstring>

#include "platform/base/error.h"

namespace {

const char kInvalidGif[] = "Invalid GIF image";
const char kGifTooLarge[] = "GIF image is too large";

// Thrown inside this file only; DecodeGif turns it into a result or a PlatformError.
struct DecodeStop {
  const char* message;
};

[[noreturn]] void Fail(const char* message = kInvalidGif) { throw DecodeStop{message}; }

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() {
    if (pos_ >= size_) Fail();
    return data_[pos_++];
  }
  int Word() {
    const int low = Byte();
    return low | (Byte() << 8);
  }
  const std::uint8_t* Take(std::size_t count) {
    if (size_ - pos_ < count) Fail();
    const std::uint8_t* at = data_ + pos_;
    pos_ += count;
    return at;
  }
  void Skip(std::size_t count) { Take(count); }

  // Sub-blocks: a length byte and that many bytes, until a zero length.
  void SkipSubBlocks() {
    for (std::uint8_t length = Byte(); length != 0; length = Byte()) Skip(length);
  }
  std::vector<std::uint8_t> ReadSubBlocks() {
    std::vector<std::uint8_t> joined;
    for (std::uint8_t length = Byte(); length != 0; length = Byte()) {
      const std::uint8_t* block = Take(length);
      joined.insert(joined.end(), block, block + length);
    }
    return joined;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

std::vector<GifColour> ReadColourTable(ByteReader& in, int size_field) {
  const std::size_t entries = std::size_t{2} << size_field;
  const std::uint8_t* bytes = in.Take(entries * 3);
  std::vector<GifColour> table(entries);
  for (std::size_t i = 0; i < entries; ++i) table[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return table;
}

constexpr int kMaxLzwCodes = 4096;

// Decodes variable-length LZW codes into exactly out.size() indices. Codes after
// the frame is full are ignored; a missing end code is tolerated once it is.
void DecodeLzw(const std::vector<std::uint8_t>& data, int minimum_code_size, std::vector<std::uint8_t>& out) {
  const int clear_code = 1 << minimum_code_size;
  const int end_code = clear_code + 1;

  std::array<std::uint16_t, kMaxLzwCodes> prefix{};
  std::array<std::uint8_t, kMaxLzwCodes> suffix{};
  std::array<std::uint8_t, kMaxLzwCodes> first{};
  std::array<std::uint16_t, kMaxLzwCodes> length{};
  for (int code = 0; code < clear_code; ++code) {
    suffix[code] = first[code] = static_cast<std::uint8_t>(code);
    length[code] = 1;
  }

  int code_size = minimum_code_size + 1;
  int next_code = end_code + 1;
  int previous = -1;
  std::size_t written = 0;
  const std::size_t capacity = out.size();

  std::uint32_t bits = 0;
  int bit_count = 0;
  std::size_t pos = 0;

  while (written < capacity) {
    while (bit_count < code_size && pos < data.size()) {
      bits |= static_cast<std::uint32_t>(data[pos++]) << bit_count;
      bit_count += 8;
    }
    if (bit_count < code_size) break;
    const int code = static_cast<int>(bits & ((1u << code_size) - 1));
    bits >>= code_size;
    bit_count -= code_size;

    if (code == clear_code) {
      code_size = minimum_code_size + 1;
      next_code = end_code + 1;
      previous = -1;
      continue;
    }
    if (code == end_code) break;

    if (previous < 0) {
      // Right after a clear the table holds only the single indices.
      if (code > clear_code) Fail();
    } else if (next_code < kMaxLzwCodes) {
      if (code > next_code) Fail();
      // When code == next_code its string is the previous one plus its own first index.
      const int appended = code == next_code ? first[previous] : first[code];
      prefix[next_code] = static_cast<std::uint16_t>(previous);
      suffix[next_code] = static_cast<std::uint8_t>(appended);
      first[next_code] = first[previous];
      length[next_code] = static_cast<std::uint16_t>(length[previous] + 1);
      ++next_code;
      if (next_code == (1 << code_size) && code_size < 12) ++code_size;
    }
    // A full table stays as it is until the next clear code; every 12-bit code is defined then.

    const std::size_t string_length = length[code];
    std::size_t at = written + string_length;
    int walk = code;
    for (std::size_t i = 0; i < string_length; ++i) {
      --at;
      if (at < capacity) out[at] = suffix[walk];
      walk = prefix[walk];
    }
    written += string_length;
    previous = code;
  }
  if (written < capacity) Fail();
}

// Row order of an interlaced frame: every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<std::uint8_t> Deinterlace(const std::vector<std::uint8_t>& stored, int width, int height) {
  std::vector<std::uint8_t> rows(stored.size());
  const std::size_t row_bytes = static_cast<std::size_t>(width);
  const int starts[] = {0, 4, 2, 1};
  const int steps[] = {8, 8, 4, 2};
  std::size_t source_row = 0;
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = starts[pass]; y < height; y += steps[pass]) {
      std::memcpy(rows.data() + static_cast<std::size_t>(y) * row_bytes, stored.data() + source_row * row_bytes,
                  row_bytes);
      ++source_row;
    }
  }
  return rows;
}

struct ControlExtension {
  bool present = false;
  int disposal = 0;
  int delay = 0;
  bool user_input = false;
  bool has_transparency = false;
  int transparent_index = 0;
};

ControlExtension ReadControlExtension(ByteReader& in) {
  const std::uint8_t block_size = in.Byte();
  if (block_size < 4) Fail();
  const std::uint8_t* block = in.Take(block_size);
  in.SkipSubBlocks();
  ControlExtension control;
  control.present = true;
  control.disposal = (block[0] >> 2) & 7;
  control.user_input = (block[0] & 2) != 0;
  control.has_transparency = (block[0] & 1) != 0;
  control.delay = block[1] | (block[2] << 8);
  control.transparent_index = block[3];
  return control;
}

void ReadApplicationExtension(ByteReader& in, DecodedGif& gif) {
  const std::uint8_t block_size = in.Byte();
  if (block_size == 0) return;  // no identifier: that was the terminator
  const std::uint8_t* identifier = in.Take(block_size);
  const bool looping = block_size == 11 && (std::memcmp(identifier, "NETSCAPE2.0", 11) == 0 ||
                                            std::memcmp(identifier, "ANIMEXTS1.0", 11) == 0);
  for (std::uint8_t length = in.Byte(); length != 0; length = in.Byte()) {
    const std::uint8_t* block = in.Take(length);
    if (looping && length >= 3 && block[0] == 1 && !gif.loop_count) gif.loop_count = block[1] | (block[2] << 8);
  }
}

GifFrame ReadFrame(ByteReader& in, const DecodedGif& gif, const ControlExtension& control,
                   std::int64_t& decoded_pixels) {
  GifFrame frame;
  frame.left = in.Word();
  frame.top = in.Word();
  frame.width = in.Word();
  frame.height = in.Word();
  const std::uint8_t packed = in.Byte();
  if (frame.width == 0 || frame.height == 0 || frame.left + frame.width > gif.screen_width ||
      frame.top + frame.height > gif.screen_height)
    Fail();
  frame.has_local_table = (packed & 0x80) != 0;
  frame.interlaced = (packed & 0x40) != 0;
  frame.local_table_sorted = (packed & 0x20) != 0;
  if (frame.has_local_table) frame.local_table = ReadColourTable(in, packed & 7);

  frame.lzw_minimum_code_size = in.Byte();
  if (frame.lzw_minimum_code_size < 2 || frame.lzw_minimum_code_size > 8) Fail();

  frame.has_control_extension = control.present;
  frame.disposal = control.disposal;
  frame.delay = control.delay;
  frame.user_input = control.user_input;
  frame.has_transparency = control.has_transparency;
  frame.transparent_index = control.transparent_index;

  const std::int64_t area = std::int64_t{frame.width} * frame.height;
  if (decoded_pixels + area > kGifMaxDecodedPixels) Fail(kGifTooLarge);
  decoded_pixels += area;

  const std::vector<std::uint8_t> data = in.ReadSubBlocks();
  frame.pixels.resize(static_cast<std::size_t>(area));
  DecodeLzw(data, frame.lzw_minimum_code_size, frame.pixels);
  if (frame.interlaced) frame.pixels = Deinterlace(frame.pixels, frame.width, frame.height);
  return frame;
}

void ReadHeader(ByteReader& in, DecodedGif& gif) {
  const std::uint8_t* signature = in.Take(6);
  gif.signature.assign(reinterpret_cast<const char*>(signature), 6);
  if (gif.signature != "GIF87a" && gif.signature != "GIF89a") Fail();

  gif.screen_width = in.Word();
  gif.screen_height = in.Word();
  const std::uint8_t packed = in.Byte();
  gif.background_index = in.Byte();
  gif.pixel_aspect = in.Byte();
  if (std::int64_t{gif.screen_width} * gif.screen_height > kGifMaxScreenPixels) Fail(kGifTooLarge);

  gif.has_global_table = (packed & 0x80) != 0;
  gif.colour_resolution = ((packed >> 4) & 7) + 1;
  gif.global_table_sorted = (packed & 0x08) != 0;
  if (gif.has_global_table) gif.global_table = ReadColourTable(in, packed & 7);
}

// Reads blocks up to the trailer; each frame joins gif.frames only once whole.
void ReadBlocks(ByteReader& in, DecodedGif& gif) {
  ControlExtension control;
  std::int64_t decoded_pixels = 0;
  for (;;) {
    const std::uint8_t introducer = in.Byte();
    if (introducer == 0x3B) return;
    if (introducer == 0x2C) {
      gif.frames.push_back(ReadFrame(in, gif, control, decoded_pixels));
      control = ControlExtension();
    } else if (introducer == 0x21) {
      const std::uint8_t label = in.Byte();
      if (label == 0xF9) {
        control = ReadControlExtension(in);
      } else if (label == 0xFF) {
        ReadApplicationExtension(in, gif);
      } else {
        in.SkipSubBlocks();
        // A plain text extension is a graphic block too: it uses up the control extension.
        if (label == 0x01) control = ControlExtension();
      }
    } else {
      Fail();
    }
  }
}

}  // namespace

DecodedGif DecodeGif(const std::uint8_t* data, std::size_t size) {
  DecodedGif gif;
  ByteReader in(data, size);
  try {
    ReadHeader(in, gif);
    ReadBlocks(in, gif);
  } catch (const DecodeStop& stop) {
    if (gif.frames.empty()) throw PlatformError(stop.message);
    gif.truncated = true;
  }
  if (gif.frames.empty()) throw PlatformError(kInvalidGif);
  return gif;
}

DecodedGif DecodeGif(const std::vector<std::uint8_t>& data) { return DecodeGif(data.data(), data.size()); }
