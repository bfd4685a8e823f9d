/*
 * Calls RefuseDesktopStart with injected callbacks, so the test needs neither a real desktop start
 * nor a real delay. Each case fixes the answer of StartedFromDesktop and states the return value,
 * printed text and waits that must follow. The fake Wait records its argument and compares the
 * output so far, which checks the order of printing and waiting as well as the result.
 */
#include "commands/desktop_start.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace zelk::commands {
namespace {

struct DesktopStartCase {
  const char* Name;
  bool FromDesktop;
  bool Refused;
  const char* Printed;
  // Compared as a whole list, so a second wait or another length fails: one entry of 5 seconds for
  // the double click, none for the command line.
  std::vector<std::chrono::seconds> Waits;
};

class DesktopStart : public ::testing::TestWithParam<DesktopStartCase> {};

TEST_P(DesktopStart, ExplainsAndWaitsOnlyWhenStartedFromTheDesktop) {
  const DesktopStartCase& c = GetParam();
  std::ostringstream out;
  std::vector<std::chrono::seconds> waits;
  const bool refused = RefuseDesktopStart(out, {.StartedFromDesktop = [&] { return c.FromDesktop; },
                                                .Wait =
                                                    [&](std::chrono::seconds time) {
                                                      // The message is on screen before the wait
                                                      // starts, not after it.
                                                      EXPECT_EQ(out.str(), c.Printed);
                                                      waits.push_back(time);
                                                    }});
  EXPECT_EQ(refused, c.Refused);
  EXPECT_EQ(out.str(), c.Printed);
  EXPECT_EQ(waits, c.Waits);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, DesktopStart,
    ::testing::Values(
        DesktopStartCase{"double_click",
                         true,
                         true,
                         "This is a command line tool.\n\nYou need to open cmd.exe and run it "
                         "from there.\n",
                         {std::chrono::seconds(5)}},
        DesktopStartCase{"command_line", false, false, "", {}}),
    [](const auto& param) { return param.param.Name; });

}  // namespace
}  // namespace zelk::commands
