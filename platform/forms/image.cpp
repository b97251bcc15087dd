#include "platform/forms/image.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/forms/layout_reader.h"
#include "platform/images/bitmap.h"
#include "platform/images/resample.h"
#include "platform/win32/dpi.h"

TImage::~TImage() {
  if (timer_ && Owner) Owner->StopTimer(timer_);
}

void TImage::ReadLayout(LayoutReader& node) {
  TGraphicControl::ReadLayout(node);
  AutoSize = node.Flag("AutoSize", false);
  // The picture is a resource of the program, named with its format.
  resourceName_ = node.Word("PictureResource", "");
  static const std::vector<std::string> formats = {"JPEG", "GIF"};
  const std::size_t format = node.Choice("PictureFormat", formats, formats.size());
  resourceType_ = format < formats.size() ? formats[format] : "";
  if (resourceName_.empty() != resourceType_.empty()) {
    node.Fail(node.Node().line, "PictureResource and PictureFormat go together");
  }
}

void TImage::CreateHandle(ControlParent& parent) {
  TGraphicControl::CreateHandle(parent);
  if (resourceName_.empty()) return;
  if (resourceType_ == "JPEG") {
    if (!FindResourceA(GetModuleHandleA(nullptr), resourceName_.c_str(), "JPEG")) {
      throw PlatformError("Resource " + resourceName_ + " not found");
    }
    return;
  }
  if (resourceType_ != "GIF") return;
  const std::vector<std::uint8_t> bytes = LoadResourceBytes(resourceName_.c_str(), "GIF");
  if (bytes.empty()) throw PlatformError("Resource " + resourceName_ + " not found");
  animation_ = std::make_unique<ComposedGif>(ComposeGif(DecodeGif(bytes)));
  if (animation_->frames.empty()) return;
  if (AutoSize) {
    Width = ScaleToDpi(animation_->width, Dpi());
    Height = ScaleToDpi(animation_->height, Dpi());
  }
  // A loop count of n plays the animation n more times; none plays it once.
  loopsLeft_ = animation_->loop_count ? (*animation_->loop_count == 0 ? -1 : *animation_->loop_count) : 0;
  MakeFrameBitmap();
  ShowFrame(0);
}

void TImage::ScaleTo(int dpi) {
  TGraphicControl::ScaleTo(dpi);
  stretchedJpeg_.Reset();
  if (AutoSize && jpeg_ && Align == TAlign::alNone) {
    SetBounds(Left, Top, ScaleToDpi(jpeg_->width, dpi), ScaleToDpi(jpeg_->height, dpi));
  }
  if (!animation_ || animation_->frames.empty()) return;
  if (AutoSize) SetBounds(Left, Top, ScaleToDpi(animation_->width, dpi), ScaleToDpi(animation_->height, dpi));
  MakeFrameBitmap();
  ShowFrame(frame_);
  Invalidate(true);
}

void TImage::MakeFrameBitmap() {
  frameSize_ = {ScaleToDpi(animation_->width, Dpi()), ScaleToDpi(animation_->height, Dpi())};
  BITMAPINFO info = TopDown32Info(frameSize_.cx, frameSize_.cy);  // as the canvases are
  frameBitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &frameBits_, nullptr, 0));
  if (!frameBitmap_) throw PlatformError("Out of system resources");
}

void TImage::ShowFrame(int index) {
  frame_ = index;
  const GifCanvas& canvas = animation_->frames[static_cast<std::size_t>(index)];
  GdiFlush();
  if (frameSize_.cx == animation_->width && frameSize_.cy == animation_->height) {
    std::memcpy(frameBits_, canvas.bgra.data(), canvas.bgra.size());
    return;
  }
  const PixelRows source = {canvas.bgra.data(), animation_->width, animation_->height, 4, animation_->width * 4};
  const std::vector<std::uint8_t> enlarged = ResampleBilinear(source, frameSize_.cx, frameSize_.cy);
  std::memcpy(frameBits_, enlarged.data(), enlarged.size());
}

void TImage::ScheduleNextFrame() {
  if (!Owner || animation_->frames.size() < 2) return;
  const int delay = animation_->frames[static_cast<std::size_t>(frame_)].delay;
  const unsigned ms = static_cast<unsigned>(delay > 0 ? delay * 10 : 10);
  if (timer_) Owner->StopTimer(timer_);
  timer_ = Owner->StartTimer(ms, [this] { NextFrame(); });
}

void TImage::NextFrame() {
  Owner->StopTimer(timer_);
  timer_ = 0;
  int next = frame_ + 1;
  if (next >= static_cast<int>(animation_->frames.size())) {
    if (loopsLeft_ == 0) return;  // played out: the last frame stays
    if (loopsLeft_ > 0) --loopsLeft_;
    next = 0;
  }
  ShowFrame(next);
  // Transparent pixels must show the background again, so it is erased too.
  Invalidate(true);
  ScheduleNextFrame();
}

void TImage::PaintJpeg(HDC dc) {
  if (!jpeg_) {
    if (jpegFailed_) return;
    // A picture that cannot be decoded is reported once, not at every painting.
    jpegFailed_ = true;
    jpeg_ = std::make_unique<DecodedJpeg>(DecodeJpeg(LoadResourceBytes(resourceName_.c_str(), "JPEG")));
    jpegFailed_ = false;
    if (AutoSize && Align == TAlign::alNone) {
      SetBounds(Left, Top, ScaleToDpi(jpeg_->width, Dpi()), ScaleToDpi(jpeg_->height, Dpi()));
    }
  }
  BITMAPINFO info = Dib24Info(jpeg_->width, jpeg_->height);
  if (Width == jpeg_->width && Height == jpeg_->height) {
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(jpeg_->width), static_cast<DWORD>(jpeg_->height), 0, 0, 0,
                      static_cast<UINT>(jpeg_->height), jpeg_->pixels.data(), &info, DIB_RGB_COLORS);
    return;
  }
  // Enlarged once for the size, not at every painting.
  MemoryDc source(CreateCompatibleDC(dc));
  if (!source) return;
  if (!stretchedJpeg_ || stretchedSize_.cx != Width || stretchedSize_.cy != Height) {
    stretchedJpeg_.Reset();
    const PixelRows rows = {jpeg_->pixels.data() + static_cast<std::size_t>(jpeg_->height - 1) * jpeg_->row_bytes,
                            jpeg_->width, jpeg_->height, 3, -static_cast<int>(jpeg_->row_bytes)};
    const std::vector<std::uint8_t> enlarged = ResampleBilinear(rows, Width, Height);
    BITMAPINFO target = TopDown32Info(Width, Height);
    void* bits = nullptr;
    BitmapHandle stretched(CreateDIBSection(nullptr, &target, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!stretched) throw PlatformError("Out of system resources");
    auto* out = static_cast<std::uint8_t*>(bits);
    for (std::size_t i = 0, count = static_cast<std::size_t>(Width) * Height; i < count; ++i) {
      out[i * 4] = enlarged[i * 3];
      out[i * 4 + 1] = enlarged[i * 3 + 1];
      out[i * 4 + 2] = enlarged[i * 3 + 2];
      out[i * 4 + 3] = 0;
    }
    stretchedJpeg_ = std::move(stretched);
    stretchedSize_ = {Width, Height};
  }
  SelectionGuard select(source.Get(), stretchedJpeg_.Get());
  BitBlt(dc, 0, 0, Width, Height, source.Get(), 0, 0, SRCCOPY);
}

void TImage::Paint(HDC dc) {
  if (resourceType_ == "JPEG" && !resourceName_.empty()) {
    PaintJpeg(dc);
    return;
  }
  if (!animation_ || !frameBitmap_) return;
  MemoryDc source(CreateCompatibleDC(dc));
  SelectionGuard select(source.Get(), frameBitmap_.Get());
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, 0, 0, Width, Height, source.Get(), 0, 0, frameSize_.cx, frameSize_.cy, blend);
  // The animation starts with the first painting.
  if (!playing_) {
    playing_ = true;
    ScheduleNextFrame();
  }
}
