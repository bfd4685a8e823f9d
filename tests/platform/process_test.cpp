/*
 * Runs real programs through StartDetached and RunForOutput and checks what the child received and
 * what came back. A detached child hands the test no output, so it writes a file in a ScratchDir
 * and waitForFile polls for it, while RunForOutput returns the output and exit code directly. Both
 * are also checked for withholding ZELK_API_KEY and for the error when a program is not found.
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
    // mkdtemp overwrites the X's in place, so this must be a writable array, not a pointer to a
    // literal.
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
  for (auto deadline = std::chrono::steady_clock::now() + 5s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
    // A file that opens is taken as complete, which holds because the commands here rename their
    // finished output into place.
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
  env.Set("ZELK_API_KEY", "zk_secret_never_handed_on");
  env.Set("ZELK_PROCESS_PROBE", "kept");
  ScratchDir dir;
  // sh -c takes the first argument after the script as $0, so the path reaches the script without
  // being pasted into its text.
  const std::string seen = dir.File("env");
  // Written beside and renamed, so the test never reads half of it.
  ASSERT_TRUE(StartDetached({"sh", "-c", "env > \"$0.part\" && mv \"$0.part\" \"$0\"", seen}));

  const std::string environment = waitForFile(seen);
  EXPECT_NE(environment.find("ZELK_PROCESS_PROBE=kept\n"), std::string::npos) << environment;
  EXPECT_EQ(environment.find("zk_secret_never_handed_on"), std::string::npos);
  EXPECT_EQ(environment.find("ZELK_API_KEY"), std::string::npos);
}

TEST(StartDetached, PassesArgumentsUnchangedAndUnsplit) {
  ScratchDir dir;
  const std::string seen = dir.File("args");
  // A shell would act on the blank, the substitution, the ampersand and the quotes. printf repeats
  // its format per argument, so a split at the blank would show as an extra bar.
  const std::string tricky = "https://ci.example/a b?x=$(touch no)&y='z'";
  ASSERT_TRUE(
      StartDetached({"sh", "-c", "printf '%s|' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0\"", seen,
                     tricky, "second"}));
  EXPECT_EQ(waitForFile(seen), tricky + "|second|");
}

TEST(StartDetached, NamesAProgramThatIsNotThere) {
  Result<> started = StartDetached({"zelk-no-such-program", "x"});
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().Text(), "zelk-no-such-program not found");
}

TEST(RunForOutput, GivesTheOutputAndStatusWithoutTheAPIKey) {
  testing::ScopedEnv env;
  env.Set("ZELK_API_KEY", "zk_secret_never_handed_on");
  const Result<ProgramOutput> ran =
      RunForOutput({"sh", "-c", "env; echo to-stderr >&2; exit 3"}, 1 << 20);
  ASSERT_TRUE(ran) << ran.error().Text();
  // A non-zero exit still gives a successful Result; the status is part of the data.
  EXPECT_EQ(ran->ExitCode, 3);
  EXPECT_NE(ran->Out.find("PATH="), std::string::npos) << ran->Out;
  EXPECT_EQ(ran->Out.find("ZELK_API_KEY"), std::string::npos);
  EXPECT_EQ(ran->Out.find("to-stderr"), std::string::npos) << "standard error is not kept";
}

TEST(RunForOutput, KeepsOnlyTheLimitButLetsTheProgramFinish) {
  // 200000 bytes exceed the default 64 KiB pipe buffer on Linux, so a reader that merely stopped
  // at 10 would leave head blocked.
  const Result<ProgramOutput> ran =
      RunForOutput({"sh", "-c", "head -c 200000 /dev/zero; echo done >&2; exit 0"}, 10);
  ASSERT_TRUE(ran) << ran.error().Text();
  EXPECT_EQ(ran->ExitCode, 0);
  EXPECT_EQ(ran->Out, std::string(10, '\0'));
}

// A program planted in the current folder is never run, whatever PATH says of that folder.
TEST(RunForOutput, NeverFindsAProgramThroughARelativePathEntry) {
  ScratchDir dir;
  const std::string planted = dir.File("zelk-planted");
  std::ofstream(planted) << "#!/bin/sh\necho planted\n";
  std::filesystem::permissions(planted, std::filesystem::perms::owner_all);
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(planted).parent_path());
  testing::ScopedEnv env;
  // An empty PATH entry, as between the two colons, traditionally means the current folder.
  for (const std::string path : {".", "", "/usr/bin::/bin", "bin:."}) {
    env.Set("PATH", path);
    const Result<ProgramOutput> ran = RunForOutput({"zelk-planted"}, 100);
    ASSERT_FALSE(ran) << path << ": " << ran->Out;
    EXPECT_EQ(ran.error().Text(), "zelk-planted not found");
  }
  // An absolute entry for the same folder does find the file, so the refusals above come from the
  // entries being relative.
  env.Set("PATH", std::filesystem::path(planted).parent_path().string());
  const Result<ProgramOutput> found = RunForOutput({"zelk-planted"}, 100);
  std::filesystem::current_path(here);
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_EQ(found->Out, "planted\n");
}

}  // namespace
}  // namespace zelk::platform
