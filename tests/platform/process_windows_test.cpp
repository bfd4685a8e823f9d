// Programs that zelk starts come from the system folder alone: copies planted beside the
// executable and in the working folder, the two places a path search looks first, never run.
#include <gtest/gtest.h>

#include "planted_programs_windows.hpp"
#include "platform/notifier.hpp"
#include "platform/process.hpp"

namespace zelk::platform {
namespace {

TEST(StartDetached, RunsTheSystemFoldersProgramNotAPlantedOne) {
  PlantedPrograms planted("rundll32");
  // Without arguments the system's rundll32 does nothing and ends.
  Result<> started = StartDetached({"rundll32"});
  ASSERT_TRUE(started) << started.error().Text();
  EXPECT_FALSE(planted.AnyRan());
}

TEST(StartDetached, FindsNoProgramOutsideTheSystemFolder) {
  PlantedPrograms planted("notify-send");
  Result<> started = StartDetached({"notify-send", "zelk"});
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().Text(), "notify-send not found");
  EXPECT_FALSE(planted.AnyRan());
}

TEST(NotifierCommand, IsNoneOnWindows) { EXPECT_FALSE(NotifierCommand("zelk", "2 new failures")); }

}  // namespace
}  // namespace zelk::platform
