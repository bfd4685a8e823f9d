// The pager on Windows: found in the folders of PATH alone, fed the report on its standard input,
// started without the API key, and given up on quietly when the user quits it early.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "planted_programs_windows.hpp"
#include "platform/pager.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;

std::wstring systemFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, length);
}

// A variable of the process's environment, in the C runtime's copy (which zelk reads) and the
// system's (which a child inherits), put back when the test ends.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
    if (const wchar_t* old = _wgetenv(name)) previous_ = old;
    set(value.c_str());
  }
  ~ScopedVariable() { set(previous_ ? previous_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void set(const wchar_t* value) {
    _wputenv_s(name_, value != nullptr ? value : L"");
    SetEnvironmentVariableW(name_, value);
  }

  const wchar_t* name_;
  std::optional<std::wstring> previous_;
};

// The planted program as a pager called `name` in a folder of its own, removed at the end.
class FakePager {
 public:
  explicit FakePager(const std::string& name)
      : folder_(fs::temp_directory_path() /
                ("zelk-pager-" + std::to_string(GetCurrentProcessId()))),
        program_(folder_ / (name + ".exe")) {
    fs::create_directories(folder_);
    fs::copy_file(ZELK_PLANTED_PROGRAM, program_, fs::copy_options::overwrite_existing);
  }
  ~FakePager() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  FakePager(const FakePager&) = delete;
  FakePager& operator=(const FakePager&) = delete;

  const fs::path& Folder() const { return folder_; }
  // What it read, and the key if it was given one; nothing when it never ran.
  std::optional<std::string> Received() const {
    std::ifstream file(fs::path(program_.wstring() + L".ran"), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

 private:
  fs::path folder_;
  fs::path program_;
};

// Taller than the pipe holds at once, so the pager reads while we write.
std::string tallReport() {
  std::ostringstream report;
  for (int row = 0; row < 5000; ++row) report << "run " << row << "  main  ok  3m 12s  2h ago\n";
  return report.str();
}

TEST(Pager, OnPathGetsTheReportOnItsInputAndNoKey) {
  FakePager less("less");
  ScopedVariable path(L"PATH", less.Folder().wstring() + L";" + systemFolder());
  ScopedVariable key(L"ZELK_API_KEY", L"zk_key_the_pager_must_not_see");
  ASSERT_TRUE(PagerOnPath("less"));

  auto pager = Pager::Start({"less", "-FRX"});
  ASSERT_TRUE(pager) << pager.error().Text();
  const std::string report = tallReport();
  EXPECT_TRUE((*pager)->Write(report));
  (*pager)->Wait();
  EXPECT_EQ(less.Received(), report);
}

TEST(Pager, NeverRunsACopyOutsideThePathsFolders) {
  PlantedPrograms planted("less");
  // A relative or empty entry would mean the working folder, where a copy lies.
  ScopedVariable path(L"PATH", L".;;" + systemFolder());
  EXPECT_FALSE(PagerOnPath("less"));

  auto pager = Pager::Start({"less", "-FRX"});
  ASSERT_FALSE(pager);
  // What the report takes for a pager that cannot start: it is then printed directly.
  EXPECT_EQ(pager.error().Text(), "less not found");
  EXPECT_FALSE(planted.AnyRan());
}

TEST(Pager, WriteFailsOnceThePagerHasQuit) {
  // Named by its path, as a user may name a pager; it ends without reading a byte.
  auto pager = Pager::Start({fs::path(systemFolder() + L"\\cmd.exe").string(), "/c", "exit"});
  ASSERT_TRUE(pager) << pager.error().Text();
  const std::string report(4 << 20, 'x');
  EXPECT_FALSE((*pager)->Write(report));
  EXPECT_FALSE((*pager)->Write("more\n"));
  (*pager)->Wait();
}

}  // namespace
}  // namespace zelk::platform
