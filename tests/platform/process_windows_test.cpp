// Programs that zelk starts come from the system folder alone: copies planted beside the
// executable and in the working folder, the two places a path search looks first, never run.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/notifier.hpp"
#include "platform/process.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path executableFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(std::wstring(path, length)).parent_path();
}

// Copies of the planted program under `name` in the executable's and in the working folder,
// removed with their marks when the test ends.
class PlantedPrograms {
 public:
  explicit PlantedPrograms(const std::string& name) {
    working_ =
        fs::temp_directory_path() / ("zelk-planted-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(working_);
    previous_ = fs::current_path();
    fs::current_path(working_);
    for (const fs::path& folder : {executableFolder(), working_}) {
      const fs::path copy = folder / (name + ".exe");
      fs::copy_file(ZELK_PLANTED_PROGRAM, copy, fs::copy_options::overwrite_existing);
      copies_.push_back(copy);
    }
  }
  ~PlantedPrograms() {
    fs::current_path(previous_);
    std::error_code ignored;
    for (const fs::path& copy : copies_) {
      fs::remove(copy, ignored);
      fs::remove(copy.string() + ".ran", ignored);
    }
    fs::remove_all(working_, ignored);
  }

  // Whether any copy ran, given a moment to do so.
  bool AnyRan() const {
    std::this_thread::sleep_for(1500ms);
    for (const fs::path& copy : copies_) {
      if (fs::exists(copy.string() + ".ran")) return true;
    }
    return false;
  }

 private:
  fs::path working_;
  fs::path previous_;
  std::vector<fs::path> copies_;
};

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
