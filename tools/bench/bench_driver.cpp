// Measures Fotoscatto's grab, file and print code in-process, beside the plain
// operations that bound them, for scripts/bench.sh. One command per run:
//   grab RUNS          the whole-screen grab, and one memcpy of the same bytes
//   grabsave RUNS DIR  the grab and the BMP write of it
//   print | printref   one capture printed on the default printer, or the bare
//                      StartDoc/StretchDIBits/EndDoc of the same picture
//   close              posts the programs' close message to every window
// Each prints "name value" lines; times are medians in milliseconds.
#include <windows.h>

#include <psapi.h>
#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/page_fit.h"
#include "capture/page_printer.h"
#include "capture/screen_capture.h"
#include "platform/application.h"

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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double MedianOf(int runs, const std::function<void()>& work) {
  work();  // warm: first-use costs belong to start-up, not to the operation
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double start = NowMs();
    work();
    times.push_back(NowMs() - start);
  }
  return Median(times);
}

std::unique_ptr<TBitmap> GrabScreen() {
  auto image = CaptureScreenRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  if (!image) {
    std::fprintf(stderr, "the grab failed\n");
    std::exit(2);
  }
  return image;
}

double PeakMegabytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

int Grab(int runs) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  std::printf("screen %dx%d\n", width, height);
  std::printf("grab_ms %.2f\n", MedianOf(runs, [] { GrabScreen(); }));
  // The limit: the same number of bytes copied once, memory to memory.
  const std::size_t bytes = static_cast<std::size_t>(((width * 24 + 31) / 32) * 4) * height;
  std::vector<char> from(bytes, 1), to(bytes, 0);
  std::printf("memcpy_ms %.2f\n", MedianOf(runs, [&] {
                std::memcpy(to.data(), from.data(), bytes);
                from[bytes / 2] = to[bytes / 3];  // keeps the copy from being optimised away
              }));
  return 0;
}

int GrabSave(int runs, const std::string& dir) {
  const std::string path = dir + "\\bench.bmp";
  std::printf("grabsave_ms %.2f\n", MedianOf(runs, [&] { GrabScreen()->SaveToFile(path); }));
  DeleteFileA(path.c_str());
  return 0;
}

int Print() {
  auto image = GrabScreen();
  const double start = NowMs();
  try {
    PrintScreenImage(*image);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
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
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image->Width();
  info.bmiHeader.biHeight = image->Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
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
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  if (command == "grab") return Grab(runs);
  if (command == "grabsave" && argc > 3) return GrabSave(runs, argv[3]);
  if (command == "print" || command == "printref") {
    Application().Initialize();  // the printer's abort procedure pumps through it
    return command == "print" ? Print() : PrintReference();
  }
  if (command == "close") {
    PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("Chiudi_Fotoscatto_Dravonel"), 0, 0);
    return 0;
  }
  std::fprintf(stderr, "usage: bench_driver grab|grabsave|print|printref|close [runs] [dir]\n");
  return 1;
}
