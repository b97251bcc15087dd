#pragma once
// Windowless controls, painted by their form in layout order, and the picture
// control: an animated GIF from the program's resources, played on a GUI-thread
// timer with its transparent pixels left undrawn.

#include <windows.h>

#include <memory>

#include "platform/controls.h"
#include "platform/gif_composer.h"
#include "platform/handles.h"

class TGraphicControl : public TControl {
 public:
  void CreateHandle(HWND parent, HFONT parentFont) override;
  bool Owns(HWND) const override { return false; }
  virtual void Paint(HDC dc) = 0;
  void Invalidate(bool erase);
  HWND ParentWindow() const { return parent_; }

 protected:
  HWND parent_ = nullptr;
};

class TImage : public TGraphicControl {
 public:
  ~TImage() override;
  bool AutoSize = false;
  void ReadLayout(const LayoutNode& node) override;
  void CreateHandle(HWND parent, HFONT parentFont) override;
  void Paint(HDC dc) override;
  int FrameIndex() const { return frame_; }
  int FrameCount() const { return animation_ ? static_cast<int>(animation_->frames.size()) : 0; }

 private:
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
  BitmapHandle frameBitmap_;
  void* frameBits_ = nullptr;
};

// Bytes of a resource of the program's own module, or empty when there is none.
std::vector<std::uint8_t> LoadResourceBytes(const char* name, const char* type);
