#pragma once
// Move-only owners for Win32 handles. Each frees its handle exactly once, on every
// way out; Detach() hands the handle to whoever takes it over (the clipboard, say).

#include <windows.h>

#include <type_traits>
#include <utility>

// The value that means "no handle": Handle() unless the traits name another.
template <typename Handle, typename Traits, typename = void>
struct EmptyHandle {
  static Handle Value() { return Handle(); }
};
template <typename Handle, typename Traits>
struct EmptyHandle<Handle, Traits, std::void_t<decltype(Traits::Empty())>> {
  static Handle Value() { return Traits::Empty(); }
};

template <typename Handle, typename Traits>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle h) : handle_(h) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Detach()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Detach());
    return *this;
  }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Empty(); }
  Handle Detach() { return std::exchange(handle_, Empty()); }
  void Reset(Handle h = Empty()) {
    if (handle_ != Empty()) Traits::Free(handle_);
    handle_ = h;
  }

 private:
  static Handle Empty() { return EmptyHandle<Handle, Traits>::Value(); }

  Handle handle_ = Empty();
};

struct GdiObjectTraits {
  static void Free(HGDIOBJ h) { DeleteObject(h); }
};
struct DeleteDcTraits {
  static void Free(HDC h) { DeleteDC(h); }
};
struct IconTraits {
  static void Free(HICON h) { DestroyIcon(h); }
};
struct MenuTraits {
  static void Free(HMENU h) { DestroyMenu(h); }
};
struct GlobalTraits {
  static void Free(HGLOBAL h) { GlobalFree(h); }
};
struct RegKeyTraits {
  static void Free(HKEY h) { RegCloseKey(h); }
};
struct KernelHandleTraits {
  static void Free(HANDLE h) { CloseHandle(h); }
};
// CreateFile says "no file" with INVALID_HANDLE_VALUE, not with null.
struct FileHandleTraits {
  static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
  static void Free(HANDLE h) { CloseHandle(h); }
};

using BitmapHandle = UniqueHandle<HBITMAP, GdiObjectTraits>;
using FontHandle = UniqueHandle<HFONT, GdiObjectTraits>;
using BrushHandle = UniqueHandle<HBRUSH, GdiObjectTraits>;
using MemoryDc = UniqueHandle<HDC, DeleteDcTraits>;
using IconHandle = UniqueHandle<HICON, IconTraits>;
using MenuHandle = UniqueHandle<HMENU, MenuTraits>;
using GlobalMemory = UniqueHandle<HGLOBAL, GlobalTraits>;
using RegKey = UniqueHandle<HKEY, RegKeyTraits>;
using KernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;
using FileHandle = UniqueHandle<HANDLE, FileHandleTraits>;

// A device context from GetDC or GetWindowDC, released to its window.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  // The whole window, its frame included.
  enum WholeWindow { kWholeWindow };
  WindowDc(HWND window, WholeWindow) : window_(window), dc_(GetWindowDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// The device context of a WM_PAINT, from BeginPaint, ended with EndPaint.
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintDc() { EndPaint(window_, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  HDC Get() const { return dc_; }
  const RECT& Area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_ = {};
  HDC dc_;
};

// Selects an object into a device context and puts the previous one back.
class SelectionGuard {
 public:
  SelectionGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectionGuard() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  SelectionGuard(const SelectionGuard&) = delete;
  SelectionGuard& operator=(const SelectionGuard&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
