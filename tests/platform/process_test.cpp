/*
 * Starts real programs through StartDetached and checks what reached them. The tests get no output
 * back from a detached process, so the shell script writes what it saw to a file in a scratch
 * folder, and the test polls for that file before comparing its text.
 */
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/scoped_env.hpp"

namespace zelk::platform {
namespace {

using namespace std::chrono_literals;

// A scratch directory removed when the test ends.
class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp overwrites the six X in place, so this has to be a writable array and not a pointer
    // to a literal.
    char pattern[] = "/tmp/zelk-process-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The file's text once it exists, or nothing after five seconds.
std::string waitForFile(const std::string& path) {
  // The steady clock keeps the deadline right when the system time is changed.
  for (auto deadline = std::chrono::steady_clock::now() + 5s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
    if (std::ifstream in(path); in) {
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    }
  }
  return "";
}

TEST(StartDetached, HandsOnTheEnvironmentWithoutTheAPIKey) {
  testing::ScopedEnv env;
  // The value is as distinctive as the name, so the key would also be noticed under another
  // variable's name.
  env.Set("ZELK_API_KEY", "zk_secret_never_handed_on");
  env.Set("ZELK_PROCESS_PROBE", "kept");
  ScratchDir dir;
  // With "sh -c script", the first argument after the script becomes $0, which is how the script
  // learns where to write.
  const std::string seen = dir.File("env");
  // Written beside and renamed, so the test never reads half of it.
  ASSERT_TRUE(StartDetached({"sh", "-c", "env > \"$0.part\" && mv \"$0.part\" \"$0\"", seen}));

  const std::string environment = waitForFile(seen);
  // This check also covers a timeout: the empty text would satisfy the two checks below, but not
  // this one.
  EXPECT_NE(environment.find("ZELK_PROCESS_PROBE=kept\n"), std::string::npos) << environment;
  EXPECT_EQ(environment.find("zk_secret_never_handed_on"), std::string::npos);
  EXPECT_EQ(environment.find("ZELK_API_KEY"), std::string::npos);
}

TEST(StartDetached, PassesArgumentsUnchangedAndUnsplit) {
  ScratchDir dir;
  const std::string seen = dir.File("args");
  // Blanks, "$(", "&" and quotes would be split or expanded if a shell ever parsed the argument.
  // printf repeats its format for each argument, so the "|" marks show where each one ended.
  const std::string tricky = "https://ci.example/a b?x=$(touch no)&y='z'";
  ASSERT_TRUE(
      StartDetached({"sh", "-c", "printf '%s|' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0\"", seen,
                     tricky, "second"}));
  EXPECT_EQ(waitForFile(seen), tricky + "|second|");
}

TEST(StartDetached, NamesAProgramThatIsNotThere) {
  // The missing program is reported by the call itself, and the message names the program without
  // its arguments.
  Result<> started = StartDetached({"zelk-no-such-program", "x"});
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().Text(), "zelk-no-such-program not found");
}

}  // namespace
}  // namespace zelk::platform
