#pragma once
// The printer the program prints on: the system's default printer until the setup
// dialog chooses another, whose settings then hold for the rest of the run.

#include <windows.h>

#include "platform/win32/canvas.h"
#include "platform/win32/handles.h"

class TPrinter {
 public:
  TPrinter() = default;
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // Starts a job with no document name and its first page. While the job spools,
  // the abort procedure lets the main thread's message loop handle the messages
  // that arrive.
  // Throws "There is no default printer currently selected" or "Printer selected
  // is not valid"; after a throw there is no document to end.
  void BeginDoc();
  // Ends the page and the job, which goes to the printer. When the printer takes
  // neither, the job is aborted and the error says which failed; either way no
  // document is open afterwards.
  void EndDoc();
  // The same on a way out by another error, which is the one to report: a failure
  // to end only aborts the job.
  void EndDocAfterError() noexcept;
  bool Printing() const { return printing_; }

  // The printable area in device units (HORZRES, VERTRES).
  int PageWidth() const;
  int PageHeight() const;

  // The job's device context and a canvas on it whose font is sized for the
  // printer's LOGPIXELSY; only while printing.
  HDC Handle() const { return dc_.Get(); }
  TCanvas& Canvas() { return canvas_; }

  // The choice of the setup dialog: its DEVMODE and DEVNAMES blocks, which the
  // printer owns from now on. Copies are for the dialog to start from; none while
  // nothing was chosen.
  void SelectPrinter(GlobalMemory devMode, GlobalMemory devNames);
  GlobalMemory DevModeCopy() const;
  GlobalMemory DevNamesCopy() const;

 private:
  MemoryDc CreatePrinterDc(bool informationOnly) const;
  // Null when the page and the job ended, otherwise what failed.
  const char* FinishDocument() noexcept;
  int DeviceCaps(int index) const;

  GlobalMemory devMode_;
  GlobalMemory devNames_;
  MemoryDc dc_;
  TCanvas canvas_;
  bool printing_ = false;
};

TPrinter& Printer();
