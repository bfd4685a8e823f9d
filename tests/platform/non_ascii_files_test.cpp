// Files under names beyond ASCII, as under a profile folder such as C:\Users\Zoë: the
// configuration's folder is created, its file replaced and read under exactly those names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/paths.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

fs::path fromUtf8(std::string_view text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// A fresh folder with a name beyond ASCII under the system's temporary folder, removed with
// its content.
class NonAsciiTempDir {
 public:
  NonAsciiTempDir() {
    std::random_device random;
    do {
      path_ = fs::temp_directory_path() / fromUtf8("zelk-Zoë 日本-" + std::to_string(random()));
    } while (!fs::create_directory(path_));
  }
  NonAsciiTempDir(const NonAsciiTempDir&) = delete;
  NonAsciiTempDir& operator=(const NonAsciiTempDir&) = delete;
  ~NonAsciiTempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }

  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

TEST(NonAsciiNames, FolderAndFileAreMadeReplacedAndReadUnderTheirOwnNames) {
  NonAsciiTempDir dir;
  const std::string folder = JoinPath(utf8(dir.Path()), {"ë", "zelk"});
  ASSERT_TRUE(CreatePrivateDirectory(folder));
  const std::string file = JoinPath(folder, {"config.yaml"});
  for (const std::string text : {"api_key: first\n", "api_key: second\n"}) {
    const auto replaced = ReplaceFileAtomically(file, text);
    ASSERT_TRUE(replaced) << replaced.error().Text();
    const auto read = ReadFileIfPresent(file, 100);
    ASSERT_TRUE(read) << read.error().Text();
    ASSERT_TRUE(read->has_value());
    EXPECT_EQ(**read, text);
  }

  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
    names.push_back(utf8(entry.path().lexically_relative(dir.Path())));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ë", "ë/zelk", "ë/zelk/config.yaml"}))
      << "the names as the system holds them, no temporary file left behind";
}

}  // namespace
}  // namespace zelk::platform
