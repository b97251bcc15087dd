#pragma once
// The picture control, with a picture from the program's resources: an animated
// GIF, played on a GUI-thread timer with its transparent pixels left undrawn, or
// a JPEG, decoded when it is first painted. Pictures are drawn pixel for pixel
// at 96 dpi and enlarged smoothly (resample.h) at other DPIs.

#include <windows.h>

#include <memory>

#include "platform/images/gif_composer.h"
#include "platform/win32/handles.h"
#include "platform/images/jpeg_decoder.h"
#include "platform/win32/resource.h"
#include "platform/forms/windowless.h"

class TImage : public TGraphicControl {
 public:
  ~TImage() override;
  bool AutoSize = false;
  void ReadLayout(LayoutReader& node) override;
  void CreateHandle(ControlParent& parent) override;
  void Paint(HDC dc) override;
  void ScaleTo(int dpi) override;
  int FrameIndex() const { return frame_; }
  int FrameCount() const { return animation_ ? static_cast<int>(animation_->frames.size()) : 0; }

 private:
  void PaintJpeg(HDC dc);
  void MakeFrameBitmap();
  void ShowFrame(int index);
  void ScheduleNextFrame();
  void NextFrame();

  std::string resourceName_;
  std::string resourceType_;
  std::unique_ptr<ComposedGif> animation_;
  int frame_ = 0;
  int loopsLeft_ = -1;  // -1: for ever
  bool playing_ = false;
  UINT_PTR timer_ = 0;
  BitmapHandle frameBitmap_;  // the frame shown, at the animation's size for the DPI
  void* frameBits_ = nullptr;
  SIZE frameSize_ = {};
  std::unique_ptr<DecodedJpeg> jpeg_;
  BitmapHandle stretchedJpeg_;  // the picture at the control's size, when that is not its own
  SIZE stretchedSize_ = {};
  bool jpegFailed_ = false;
};
