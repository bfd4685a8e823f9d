/*
 * Compares what JoinPath returns with strings spelled out by hand, one table row per situation.
 * JoinPath already runs while the table is built, so the test body only compares two finished
 * strings.
 */
#include "platform/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zelk::platform {
namespace {

// On Windows preferred_separator is a wchar_t, hence the cast; both '/' and '\' are ASCII, so
// narrowing loses nothing.
const std::string kSeparator(1, static_cast<char>(std::filesystem::path::preferred_separator));

struct Case {
  std::string Name;
  std::string Joined;
  std::string Expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in place of the
// struct's raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

class JoinPathTest : public ::testing::TestWithParam<Case> {};

// The text of every part comes through byte for byte, whatever the system's code page.
TEST_P(JoinPathTest, KeepsEveryPartAsItWas) { EXPECT_EQ(GetParam().Joined, GetParam().Expected); }

// A base that already ends with a separator gets no second one, and an empty base adds none in
// front, which would turn ".config/zelk" into an absolute path. Row names become test names, so
// they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Paths, JoinPathTest,
    ::testing::Values(Case{"Ascii", JoinPath("home", {".config", "zelk"}),
                           "home" + kSeparator + ".config" + kSeparator + "zelk"},
                      Case{"NonAsciiBase", JoinPath("Zoë 日本", {"zelk"}),
                           "Zoë 日本" + kSeparator + "zelk"},
                      Case{"NonAsciiName", JoinPath("config", {"Zoë", "😀.yaml"}),
                           "config" + kSeparator + "Zoë" + kSeparator + "😀.yaml"},
                      Case{"BaseEndingWithASeparator", JoinPath("Zoë" + kSeparator, {"zelk"}),
                           "Zoë" + kSeparator + "zelk"},
                      Case{"EmptyBaseIsRelative", JoinPath("", {".config", "zelk"}),
                           ".config" + kSeparator + "zelk"}),
    [](const auto& test) { return test.param.Name; });

}  // namespace
}  // namespace zelk::platform
