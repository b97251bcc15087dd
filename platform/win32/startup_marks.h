#pragma once
// The time at which each step of start-up ends, kept in a fixed table (a mark
// costs one QueryPerformanceCounter) and told once start-up is over, one line a
// mark through OutputDebugString, for a debugger or a profiler to read:
//   "Fotoscatto start-up: MainForm windows 41250 us"
// (microseconds since the first mark). Marks after the report are ignored, so a
// window made later (the flash notice of each capture) costs nothing here.

// subject names what the step worked on (a form, "COM"), step what it did ("layout").
void StartupMark(const char* subject, const char* step = "");
void ReportStartupMarks();
