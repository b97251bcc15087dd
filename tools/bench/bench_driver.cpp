// Measures Fotoscatto's grab, file and print code in-process, beside the plain
// operations that bound them, for scripts/bench.sh.
//   serve              takes one command a line on its standard input and answers
//                      each with one line of "name value" pairs (times in ms), so
//                      that the caller can alternate a figure with its reference
//                      in one loop, an outside program (xwd) included:
//     grab             the program's whole-screen grab
//     floorgrab        one BitBlt of the whole screen into a new 32-bit DIB section
//     memcpy           one memcpy of the grab's byte count, from memory no cache holds
//     grabsave DIR     the grab and the program's BMP write of it to a new file
//     floorsave DIR    the floor grab and one WriteFile of the BMP's byte count
//     ... replace      either of the two, over the file of its previous run
//     setsize          the grab's new 24-bit image of the screen's size alone
//     read             one BitBlt of the whole screen into a 32-bit DIB section
//                      whose pages are in memory already: the read alone
//     torn | floortorn the grab, or the floor grab, of the painter's screen
//                      (tests/e2e/painter.cpp): torn 1 when it holds rows of both
//                      colours, and how many rows of each
//   print | printref   one capture printed on the default printer, or the bare
//                      StartDoc/StretchDIBits/EndDoc of the same picture
//   close              posts the programs' close message to every window
#include <windows.h>

#include <psapi.h>
#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "capture/page_fit.h"
#include "capture/page_printer.h"
#include "capture/screen_capture.h"
#include "platform/forms/application.h"
#include "platform/images/bmp_format.h"
#include "tests/e2e/painted_screen.h"

namespace {

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

std::unique_ptr<TBitmap> GrabScreen() {
  auto image = CaptureScreenRect(0, 0, ScreenWidth(), ScreenHeight());
  if (!image) throw std::runtime_error("the grab failed");
  return image;
}

// The least any grab can do: get memory for the screen in its own 32-bit format
// and have the system copy the screen into it once.
struct FloorGrab {
  BitmapHandle bitmap;
  void* bits = nullptr;
};

FloorGrab GrabFloor() {
  FloorGrab grab;
  BITMAPINFO info = TopDown32Info(ScreenWidth(), ScreenHeight());
  grab.bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &grab.bits, nullptr, 0));
  WindowDc screen(nullptr);
  MemoryDc dc(CreateCompatibleDC(screen.Get()));
  if (!grab.bitmap || !grab.bits || !dc) throw std::runtime_error("no DIB section for the floor grab");
  SelectionGuard selected(dc.Get(), grab.bitmap.Get());
  if (!BitBlt(dc.Get(), 0, 0, ScreenWidth(), ScreenHeight(), screen.Get(), 0, 0, SRCCOPY)) {
    throw std::runtime_error("the floor grab failed");
  }
  GdiFlush();
  return grab;
}

DWORD BmpFileBytes() { return kBmpHeadersSize + Bmp24ImageBytes(ScreenWidth(), ScreenHeight()); }

// Returns how long the CreateFile took: over an old file, the file system
// truncates it there.
double WriteOnce(const std::string& path, const void* bytes, DWORD count) {
  const double start = NowMs();
  KernelHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
  const double created = NowMs();
  if (file.Get() == INVALID_HANDLE_VALUE) {
    file.Detach();
    throw std::runtime_error("cannot create " + path);
  }
  DWORD written = 0;
  if (!WriteFile(file.Get(), bytes, count, &written, nullptr) || written != count) {
    throw std::runtime_error("cannot write " + path);
  }
  return created - start;
}

// Source and destination regions several times the last-level cache, copied a
// slice at a time in turn, so that no copy finds its bytes in a cache.
class ColdCopy {
 public:
  explicit ColdCopy(std::size_t bytes) : bytes_(bytes) {
    const std::size_t pool = std::max<std::size_t>(4 * LastLevelCacheBytes(), 2 * bytes);
    slices_ = (pool + bytes - 1) / bytes;
    from_.assign(slices_ * bytes, 1);
    to_.assign(slices_ * bytes, 0);
  }

  double CopyMs() {
    const std::size_t offset = (next_++ % slices_) * bytes_;
    const double start = NowMs();
    std::memcpy(to_.data() + offset, from_.data() + offset, bytes_);
    const double ms = NowMs() - start;
    from_[offset + bytes_ / 2] = to_[offset + bytes_ / 3];  // keeps the copy from being optimised away
    return ms;
  }

  std::size_t PoolBytes() const { return slices_ * bytes_; }

  static std::size_t LastLevelCacheBytes() {
    DWORD size = 0;
    GetLogicalProcessorInformation(nullptr, &size);
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries(size / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) + 1);
    size = static_cast<DWORD>(entries.size() * sizeof entries[0]);
    std::size_t largest = 0;
    if (GetLogicalProcessorInformation(entries.data(), &size)) {
      for (const auto& entry : entries) {
        if (entry.Relationship == RelationCache) largest = std::max<std::size_t>(largest, entry.Cache.Size);
      }
    }
    return largest ? largest : 64u << 20;  // unknown: more than any cache of today
  }

 private:
  std::size_t bytes_;
  std::size_t slices_ = 1;
  std::size_t next_ = 0;
  std::vector<char> from_, to_;
};

class Server {
 public:
  std::string Run(const std::string& line) {
    std::istringstream words(line);
    std::string command, dir, mode;
    words >> command >> dir >> mode;
    if (command == "screen") return Format({{"width", ScreenWidth()}, {"height", ScreenHeight()}});
    if (command == "grab") return Grab();
    if (command == "floorgrab") return FloorGrabOnly();
    if (command == "memcpy") return Memcpy();
    if (command == "grabsave" && !dir.empty()) return GrabSave(dir, mode == "replace");
    if (command == "floorsave" && !dir.empty()) return FloorSave(dir, mode == "replace");
    if (command == "setsize") return SetSizeOnly();
    if (command == "read") return ReadOnly();
    if (command == "torn") return Torn();
    if (command == "floortorn") return FloorTorn();
    throw std::runtime_error("unknown command: " + line);
  }

 private:
  static std::string Format(std::initializer_list<std::pair<const char*, double>> values) {
    std::string text;
    char item[64];
    for (const auto& value : values) {
      std::snprintf(item, sizeof item, "%s%s %.3f", text.empty() ? "" : " ", value.first, value.second);
      text += item;
    }
    return text;
  }

  static std::string Grab() {
    const double start = NowMs();
    auto image = GrabScreen();
    const double ms = NowMs() - start;
    return Format({{"grab_ms", ms}});  // the image is freed after the timing, as delivery frees it
  }

  static std::string FloorGrabOnly() {
    const double start = NowMs();
    FloorGrab grab = GrabFloor();
    return Format({{"floorgrab_ms", NowMs() - start}});
  }

  std::string Memcpy() {
    if (!cold_) cold_ = std::make_unique<ColdCopy>(Bmp24ImageBytes(ScreenWidth(), ScreenHeight()));
    return Format({{"memcpy_ms", cold_->CopyMs()}, {"pool_mb", cold_->PoolBytes() / 1048576.0}});
  }

  // A new file each run, the previous one deleted outside the timing; or, with
  // replace, over the previous run's file, as a second save to the same name.
  static std::string GrabSave(const std::string& dir, bool replace) {
    const std::string path = dir + (replace ? "\\bench-replaced.bmp" : "\\bench.bmp");
    const double start = NowMs();
    auto image = GrabScreen();
    const double grabbed = NowMs();
    image->SaveToFile(path);
    const double saved = NowMs();
    if (!replace) DeleteFileA(path.c_str());
    return Format({{"grabsave_ms", saved - start}, {"grab_ms", grabbed - start}, {"save_ms", saved - grabbed}});
  }

  static std::string FloorSave(const std::string& dir, bool replace) {
    const std::string path = dir + (replace ? "\\floor-replaced.bmp" : "\\floor.bmp");
    const double start = NowMs();
    FloorGrab grab = GrabFloor();
    const double grabbed = NowMs();
    const double create = WriteOnce(path, grab.bits, BmpFileBytes());  // the 32-bit grab holds more than that
    const double written = NowMs();
    if (!replace) DeleteFileA(path.c_str());
    return Format({{"floorsave_ms", written - start},
                   {"floorgrab_ms", grabbed - start},
                   {"floorwrite_ms", written - grabbed},
                   {"floorcreate_ms", create}});
  }

  static std::string SetSizeOnly() {
    const double start = NowMs();
    TBitmap image;
    image.SetSize(ScreenWidth(), ScreenHeight(), TBitmap::Contents::kUnfilled);
    return Format({{"setsize_ms", NowMs() - start}});
  }

  // What the grab's one read costs without its new pages: the section is made
  // and its pages faulted in before the timing.
  static std::string ReadOnly() {
    const int width = ScreenWidth(), height = ScreenHeight();
    BITMAPINFO info = TopDown32Info(width, height);
    void* bits = nullptr;
    BitmapHandle copy(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    WindowDc screen(GetDesktopWindow());
    MemoryDc dc(CreateCompatibleDC(screen.Get()));
    if (!copy || !bits || !dc) throw std::runtime_error("no DIB section for the read");
    std::memset(bits, 0, std::size_t{4} * width * height);
    SelectionGuard selected(dc.Get(), copy.Get());
    const double start = NowMs();
    BitBlt(dc.Get(), 0, 0, width, height, screen.Get(), 0, 0, SRCCOPY);
    GdiFlush();
    return Format({{"read_ms", NowMs() - start}});
  }

  static std::string RowsText(const painted::Rows& rows) {
    return Format({{"torn", rows.Torn() ? 1 : 0},
                   {"red_rows", rows.red},
                   {"blue_rows", rows.blue},
                   {"mixed_rows", rows.mixed},
                   {"other_rows", rows.other}});
  }

  static std::string Torn() {
    auto image = GrabScreen();
    return RowsText(painted::CountRows(image->Width(), image->Height(), [&](int x, int y) {
      const std::uint8_t* pixel = image->Bits() + std::size_t{image->RowBytes()} * (image->Height() - 1 - y) + 3 * x;
      return std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[0];
    }));
  }

  static std::string FloorTorn() {
    FloorGrab grab = GrabFloor();
    const auto* pixels = static_cast<const std::uint32_t*>(grab.bits);
    const int width = ScreenWidth();
    return RowsText(painted::CountRows(width, ScreenHeight(), [&](int x, int y) {
      return pixels[static_cast<std::size_t>(y) * width + x];
    }));
  }

  std::unique_ptr<ColdCopy> cold_;
};

int Serve() {
  Server server;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line == "quit") break;
    try {
      std::cout << server.Run(line) << std::endl;
    } catch (const std::exception& e) {
      std::cout << "error " << e.what() << std::endl;
    }
  }
  return 0;
}

double PeakMegabytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

int Print() {
  auto image = GrabScreen();
  const double start = NowMs();
  PrintScreenImage(*image);
  std::printf("print_ms %.2f\n", NowMs() - start);
  std::printf("print_peak_mb %.1f\n", PeakMegabytes());
  return 0;
}

// The least a program can do to print the picture: the default printer's DC, one
// page, the pixels stretched straight from the bitmap's own memory.
int PrintReference() {
  auto image = GrabScreen();
  char name[256] = {};
  DWORD size = sizeof name;
  if (!GetDefaultPrinterA(name, &size)) {
    std::fprintf(stderr, "no default printer\n");
    return 2;
  }
  const double start = NowMs();
  HDC dc = CreateDCA("WINSPOOL", name, nullptr, nullptr);
  DOCINFOA doc = {};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = "bench-reference";
  StartDocA(dc, &doc);
  StartPage(dc);
  const PageFit fit =
      FitImageToPage(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), image->Width(), image->Height());
  BITMAPINFO info = Dib24Info(image->Width(), image->Height());
  StretchDIBits(dc, page::kLeftReserve, 0, fit.width, fit.height, 0, 0, image->Width(), image->Height(),
                image->Bits(), &info, DIB_RGB_COLORS, SRCCOPY);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  std::printf("printref_ms %.2f\n", NowMs() - start);
  std::printf("printref_peak_mb %.1f\n", PeakMegabytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "serve") return Serve();
    if (command == "print" || command == "printref") {
      Application().Initialize();  // prints as the program does: COM started, its hidden window made
      return command == "print" ? Print() : PrintReference();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  if (command == "close") {
    PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("Chiudi_Fotoscatto_Dravonel"), 0, 0);
    return 0;
  }
  std::fprintf(stderr, "usage: bench_driver serve|print|printref|close\n");
  return 1;
}
