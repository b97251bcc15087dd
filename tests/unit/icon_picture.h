#pragma once
// The pictures of an icon, read from an .ico file or from an icon resource's
// DIB, and how they look over a taskbar of a given colour.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace icon_picture {

inline std::uint32_t Little(const std::uint8_t* at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

// One entry of an .ico file's directory (a group icon's entry says the same).
struct Entry {
  int width = 0;
  int height = 0;
  int colours = 0;
  int bits = 0;
  std::vector<std::uint8_t> image;  // the DIB: header, palette, colours, mask
};

// An empty list where the file is not an icon or an entry lies outside it.
inline std::vector<Entry> ReadIcoFile(const std::vector<std::uint8_t>& file) {
  std::vector<Entry> entries;
  if (file.size() < 6 || Little(&file[0], 2) != 0 || Little(&file[2], 2) != 1) return entries;
  const std::size_t count = Little(&file[4], 2);
  if (file.size() < 6 + 16 * count) return {};
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* at = &file[6 + 16 * i];
    Entry entry;
    entry.width = at[0] ? at[0] : 256;
    entry.height = at[1] ? at[1] : 256;
    entry.colours = at[2];
    entry.bits = static_cast<int>(Little(at + 6, 2));
    const std::size_t size = Little(at + 8, 4);
    const std::size_t offset = Little(at + 12, 4);
    if (offset > file.size() || size > file.size() - offset) return {};
    entry.image.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                       file.begin() + static_cast<std::ptrdiff_t>(offset + size));
    entries.push_back(entry);
  }
  return entries;
}

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

// A picture as it is drawn: rows top first, transparent where the mask or the
// alpha says so.
struct Picture {
  int width = 0;
  int height = 0;
  int bits = 0;
  std::vector<Rgba> pixels;
  std::string error;  // why the DIB could not be read, if it could not

  const Rgba& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline Picture ReadDib(const std::vector<std::uint8_t>& dib) {
  Picture picture;
  if (dib.size() < 40 || Little(&dib[0], 4) != 40) {
    picture.error = "no BITMAPINFOHEADER";
    return picture;
  }
  const int width = static_cast<int>(Little(&dib[4], 4));
  const int doubled = static_cast<int>(Little(&dib[8], 4));
  const int bits = static_cast<int>(Little(&dib[14], 2));
  const std::uint32_t compression = Little(&dib[16], 4);
  if (width <= 0 || width > 256 || doubled <= 0 || doubled % 2 || doubled / 2 > 256 || compression != 0 ||
      (bits != 4 && bits != 32)) {
    picture.error = "unexpected header: " + std::to_string(width) + " x " + std::to_string(doubled) + ", " +
                    std::to_string(bits) + " bits, compression " + std::to_string(compression);
    return picture;
  }
  const int height = doubled / 2;
  std::size_t palette_size = 0;
  if (bits == 4) {
    const std::uint32_t used = Little(&dib[32], 4);
    palette_size = 4 * (used ? used : 16);
  }
  const std::size_t colour_stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::size_t mask_stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t colours_at = 40 + palette_size;
  const std::size_t mask_at = colours_at + colour_stride * height;
  if (dib.size() != mask_at + mask_stride * height) {
    picture.error = "size " + std::to_string(dib.size()) + ", not " + std::to_string(mask_at + mask_stride * height);
    return picture;
  }
  picture.width = width;
  picture.height = height;
  picture.bits = bits;
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(height - 1 - y);  // bottom-up
    for (int x = 0; x < width; ++x) {
      Rgba& pixel = picture.pixels[static_cast<std::size_t>(y) * width + x];
      const bool masked = dib[mask_at + row * mask_stride + x / 8] & (0x80 >> (x % 8));
      if (bits == 4) {
        const std::uint8_t pair = dib[colours_at + row * colour_stride + x / 2];
        const std::size_t index = x % 2 ? pair & 0x0f : pair >> 4;
        if (4 * index >= palette_size) {
          picture.error = "a pixel outside the palette";
          return picture;
        }
        const std::uint8_t* entry = &dib[40 + 4 * index];
        pixel = {entry[2], entry[1], entry[0], masked ? 0 : 255};
      } else {
        const std::uint8_t* at = &dib[colours_at + row * colour_stride + 4 * static_cast<std::size_t>(x)];
        pixel = {at[2], at[1], at[0], at[3]};
      }
    }
  }
  return picture;
}

inline double Luminance(int r, int g, int b) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The relative-luminance contrast of two colours, from 1 to 21.
inline double Contrast(const Rgba& one, const Rgba& other) {
  const double a = Luminance(one.r, one.g, one.b);
  const double b = Luminance(other.r, other.g, other.b);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The pixel drawn over an opaque background with its alpha.
inline Rgba Over(const Rgba& pixel, const Rgba& background) {
  const auto blend = [&](int top, int under) { return (top * pixel.a + under * (255 - pixel.a) + 127) / 255; };
  return {blend(pixel.r, background.r), blend(pixel.g, background.g), blend(pixel.b, background.b), 255};
}

inline bool Opaque(const Picture& picture, int x, int y) {
  return x >= 0 && y >= 0 && x < picture.width && y < picture.height && picture.At(x, y).a >= 128;
}

// The outermost ring of the picture's shape: the pixels at least half opaque
// next to one that is not, or to the picture's border.
inline bool OnEdge(const Picture& picture, int x, int y) {
  return Opaque(picture, x, y) && !(Opaque(picture, x - 1, y) && Opaque(picture, x + 1, y) &&
                                    Opaque(picture, x, y - 1) && Opaque(picture, x, y + 1));
}

// Where an edge pixel, or an opaque pixel next to it (the eight round it), stands
// out against the background by the contrast asked for, the edge is seen there;
// the places where none does, as "x,y" texts. So an edge of two tones, a light
// halo round a dark outline, is seen on a light background by its outline and on
// a dark one by its halo.
inline std::vector<std::string> UnseenEdge(const Picture& picture, const Rgba& background, double contrast) {
  std::vector<std::string> unseen;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!OnEdge(picture, x, y)) continue;
      bool seen = false;
      for (int dy = -1; dy <= 1 && !seen; ++dy)
        for (int dx = -1; dx <= 1 && !seen; ++dx)
          seen = Opaque(picture, x + dx, y + dy) &&
                 Contrast(Over(picture.At(x + dx, y + dy), background), background) >= contrast;
      if (!seen) unseen.push_back(std::to_string(x) + "," + std::to_string(y));
    }
  }
  return unseen;
}

inline int EdgeLength(const Picture& picture) {
  int length = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) length += OnEdge(picture, x, y);
  return length;
}

}  // namespace icon_picture
