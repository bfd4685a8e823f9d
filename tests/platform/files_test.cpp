/*
 * Checks ReadFileIfPresent against real files in a temporary directory: how much it returns around
 * the limit, and how it tells a missing file from one it cannot read.
 */
#include "platform/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scoped_env.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;

// Bytes that differ from one position to the next, so a reader that skipped or repeated a
// block would be caught.
std::string numbered(std::size_t size) {
  // The letters repeat every 23 bytes, which divides no power of two: losing a 4096-byte block
  // shifts the text by 4096 % 23 = 2 letters.
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i % 23);
  return text;
}

TEST(ReadFileIfPresent, ReadsTheFileUpToOneByteBeyondTheLimit) {
  struct Case {
    std::uintmax_t size;
    std::size_t limit;
    std::size_t want;
  };
  constexpr std::uintmax_t kGiB = 1ULL << 30;
  constexpr std::size_t kMiB = 1 << 20;
  testing::TempDir dir;
  const fs::path file = dir.Path() / "file";
  // The wanted size is the smaller of size and limit + 1. The extra byte lets a caller tell a file
  // that just fits (10 of 10) from one too long (12 gives 11).
  for (const Case& c : {Case{0, 10, 0}, Case{10, 10, 10}, Case{11, 10, 11}, Case{12, 10, 11},
                        Case{3, 0, 1}, Case{9000, 4096, 4097}, Case{9000, 4095, 4096},
                        Case{9000, 8192, 8193}, Case{9000, 9000, 9000},
                        // Sparse: only the limit and one byte are read, not 2 GiB of zeros.
                        Case{2 * kGiB, kMiB, kMiB + 1}}) {
    SCOPED_TRACE(::testing::Message() << c.size << " bytes, limit " << c.limit);
    const std::string written = numbered(std::min<std::uintmax_t>(c.size, 9000));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << written;
    fs::resize_file(file, c.size);

    auto content = ReadFileIfPresent(file.string(), c.limit);
    ASSERT_TRUE(content) << content.error().Text();
    ASSERT_TRUE(content->has_value());
    // In the sparse case this is 9000 letters followed by 1,039,577 zero bytes.
    std::string want = written.substr(0, c.want);
    want.resize(c.want, '\0');
    EXPECT_EQ(**content, want);
  }
}

TEST(ReadFileIfPresent, AMissingFileIsNoneAndAnUnreadableOneAnError) {
  testing::TempDir dir;
  // The outer result reports success; only the optional inside is empty.
  auto missing = ReadFileIfPresent((dir.Path() / "missing").string(), 100);
  ASSERT_TRUE(missing) << missing.error().Text();
  EXPECT_FALSE(missing->has_value());

  auto directory = ReadFileIfPresent(dir.Path().string(), 100);
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.error().Text(), "not a regular file");
}

}  // namespace
}  // namespace zelk::platform
