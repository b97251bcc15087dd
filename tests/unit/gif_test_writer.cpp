#include "tests/unit/gif_test_writer.h"

#include <algorithm>

namespace {

int BitLength(int value) {
  int bits = 0;
  for (; value > 0; value >>= 1) ++bits;
  return bits;
}

// The stored size field of a table: 2 << field entries.
int SizeField(std::size_t entries) { return std::max(BitLength(static_cast<int>(entries)) - 2, 0); }

class CodeWriter {
 public:
  void Put(int code, int width) {
    buffer_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
      buffer_ >>= 8;
      count_ -= 8;
    }
  }
  std::vector<std::uint8_t> Finish() {
    if (count_ > 0) bytes_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
    count_ = 0;
    buffer_ = 0;
    return bytes_;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t buffer_ = 0;
  int count_ = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeLzw(const std::vector<std::uint8_t>& indices, int minimum_code_size,
                                    const LzwOptions& options) {
  const int clear_code = 1 << minimum_code_size;
  const int end_code = clear_code + 1;
  // child[code * 256 + index]: the entry for code's string followed by index, or 0.
  std::vector<std::uint16_t> child(4096 * 256);
  int next_code = end_code + 1;
  int codes_since_clear = 0;
  CodeWriter out;

  // The decoder is one entry behind the encoder, so its width follows next_code - 1.
  const auto width = [&] { return std::clamp(BitLength(next_code - 1), minimum_code_size + 1, 12); };
  const auto clear = [&] {
    out.Put(clear_code, width());
    std::fill(child.begin(), child.end(), 0);
    next_code = end_code + 1;
    codes_since_clear = 0;
  };

  if (options.clear_first) clear();
  int current = -1;
  for (std::uint8_t index : indices) {
    if (current < 0) {
      current = index;
      continue;
    }
    const std::size_t slot = static_cast<std::size_t>(current) * 256 + index;
    if (child[slot] != 0) {
      current = child[slot];
      continue;
    }
    out.Put(current, width());
    ++codes_since_clear;
    if (next_code < 4096) child[slot] = static_cast<std::uint16_t>(next_code++);
    current = index;
    if ((next_code == 4096 && options.clear_when_full) ||
        (options.clear_every > 0 && codes_since_clear == options.clear_every))
      clear();
  }
  if (current >= 0) {
    out.Put(current, width());
    if (next_code < 4096) ++next_code;
  }
  if (options.end_code) out.Put(end_code, width());
  return out.Finish();
}

std::vector<std::uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes) {
  CodeWriter out;
  for (const auto& [code, width] : codes) out.Put(code, width);
  return out.Finish();
}

void GifWriter::Word(int value) {
  data_.push_back(static_cast<std::uint8_t>(value & 0xFF));
  data_.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void GifWriter::ColourTable(const std::vector<GifColour>& table) {
  for (const GifColour& c : table) data_.insert(data_.end(), {c.red, c.green, c.blue});
}

void GifWriter::SubBlocks(const std::vector<std::uint8_t>& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += 255) {
    const std::size_t length = std::min<std::size_t>(255, bytes.size() - at);
    data_.push_back(static_cast<std::uint8_t>(length));
    data_.insert(data_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  data_.push_back(0);
}

GifWriter& GifWriter::Screen(const ScreenSettings& screen) {
  data_.insert(data_.end(), screen.signature.begin(), screen.signature.end());
  Word(screen.width);
  Word(screen.height);
  const bool has_table = !screen.global_table.empty();
  const int size_field = has_table ? SizeField(screen.global_table.size()) : 0;
  data_.push_back(static_cast<std::uint8_t>((has_table ? 0x80 : 0) | ((screen.colour_resolution - 1) << 4) |
                                            (screen.sorted ? 0x08 : 0) | size_field));
  data_.push_back(static_cast<std::uint8_t>(screen.background_index));
  data_.push_back(static_cast<std::uint8_t>(screen.pixel_aspect));
  ColourTable(screen.global_table);
  return *this;
}

GifWriter& GifWriter::Loop(int count) {
  data_.insert(data_.end(), {0x21, 0xFF, 11});
  const std::string identifier = "NETSCAPE2.0";
  data_.insert(data_.end(), identifier.begin(), identifier.end());
  data_.insert(data_.end(), {3, 1});
  Word(count);
  data_.push_back(0);
  return *this;
}

GifWriter& GifWriter::Control(const ControlSettings& control) {
  data_.insert(data_.end(), {0x21, 0xF9, 4});
  data_.push_back(static_cast<std::uint8_t>((control.disposal << 2) | (control.user_input ? 2 : 0) |
                                            (control.transparency ? 1 : 0)));
  Word(control.delay);
  data_.push_back(static_cast<std::uint8_t>(control.transparent_index));
  data_.push_back(0);
  return *this;
}

GifWriter& GifWriter::Comment(const std::string& text) {
  return Extension(0xFE, std::vector<std::uint8_t>(text.begin(), text.end()));
}

GifWriter& GifWriter::Extension(std::uint8_t label, const std::vector<std::uint8_t>& data) {
  data_.insert(data_.end(), {0x21, label});
  SubBlocks(data);
  return *this;
}

GifWriter& GifWriter::Frame(const FrameSettings& frame) {
  data_.push_back(0x2C);
  Word(frame.left);
  Word(frame.top);
  Word(frame.width);
  Word(frame.height);
  const bool has_table = !frame.local_table.empty();
  data_.push_back(static_cast<std::uint8_t>((has_table ? 0x80 : 0) | (frame.interlaced ? 0x40 : 0) |
                                            (frame.local_table_sorted ? 0x20 : 0) |
                                            (has_table ? SizeField(frame.local_table.size()) : 0)));
  ColourTable(frame.local_table);
  data_.push_back(static_cast<std::uint8_t>(frame.minimum_code_size));

  std::vector<std::uint8_t> stored = frame.pixels;
  if (frame.interlaced && frame.width > 0) {
    stored.clear();
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = starts[pass]; y < frame.height; y += steps[pass]) {
        const auto row = frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width;
        stored.insert(stored.end(), row, row + frame.width);
      }
    }
  }
  SubBlocks(frame.own_code_stream ? frame.code_stream : EncodeLzw(stored, frame.minimum_code_size, frame.lzw));
  frame_ends_.push_back(data_.size());
  return *this;
}

GifWriter& GifWriter::Raw(const std::vector<std::uint8_t>& bytes) {
  data_.insert(data_.end(), bytes.begin(), bytes.end());
  return *this;
}

GifWriter& GifWriter::Trailer() {
  data_.push_back(0x3B);
  return *this;
}
