// The program's start-up, as a debugger sees it: the steps it tells through
// OutputDebugString once its forms are made, in the order it takes them.
#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/driver/driver.h"

namespace {

struct Step {
  std::string what;
  long long microseconds;
};

std::vector<Step> StepsIn(const std::string& trace) {
  static const std::regex line(R"re(OutputDebugStringA "Fotoscatto start-up: (.+?) (\d+) us)re");
  std::vector<Step> steps;
  for (std::sregex_iterator it(trace.begin(), trace.end(), line), end; it != end; ++it) {
    steps.push_back({(*it)[1].str(), std::stoll((*it)[2].str())});
  }
  return steps;
}

TEST(StartupSteps, AreToldInTheOrderOfStartUpOnceTheFormsAreMade) {
  if (!e2e::TraceAvailable()) GTEST_SKIP() << "OutputDebugString is read here from Wine's debugstr trace";
  e2e::Program program(e2e::ProgramOptions().Trace("warn+debugstr"));
  std::vector<Step> steps;
  ASSERT_TRUE(e2e::WaitFor([&] {
    steps = StepsIn(program.Trace());
    return !steps.empty() && steps.back().what == "forms";
  })) << program.Trace();

  // The four forms in their fixed order, the main form's icon, key and stored
  // destination while it is created.
  const std::vector<std::string> expected = {
      "entry", "close message", "date settings", "DDE", "COM", "application window",
      "MainForm layout", "MainForm windows", "MainForm icon made", "MainForm icon added", "MainForm key",
      "MainForm destination", "MainForm OnCreate",
      "AboutForm layout", "AboutForm windows", "AboutForm OnCreate",
      "frOpzioni layout", "frOpzioni windows", "frOpzioni OnCreate",
      "FrScegli layout", "FrScegli windows", "FrScegli OnCreate", "forms"};
  std::vector<std::string> told;
  for (const Step& step : steps) told.push_back(step.what);
  EXPECT_EQ(told, expected);
  EXPECT_EQ(steps.front().microseconds, 0);
  for (std::size_t i = 1; i < steps.size(); ++i) {
    EXPECT_GE(steps[i].microseconds, steps[i - 1].microseconds) << steps[i].what;
  }

  program.PostClose();
  EXPECT_TRUE(program.WaitForExit(10000));
}

}  // namespace
