/*
 * Starts the desktop opener through OpenURLDetached and openInBrowser, with a FakeOpener in place
 * to report what was launched. The opener runs detached, so each test that expects a launch waits
 * for the reported lines or URLs before it checks them.
 */
#include "platform/open_url.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <regex>
#include <string>
#include <vector>

#include "dashboard/open_in_browser.hpp"
#include "dashboard_fixture.hpp"

namespace zelk::dashboard::testing {
namespace {

TEST(OpenURLDetached, StartsTheOpenerInItsOwnSessionOnDevNullAndLeavesNoChild) {
  FakeOpener opener;
  ASSERT_TRUE(platform::OpenURLDetached("https://ci.example/acme/web/runs/7").has_value());

  std::vector<std::string> lines = opener.waitForLines(1);
  ASSERT_EQ(lines.size(), 1u);
  std::smatch seen;
  ASSERT_TRUE(std::regex_match(lines[0], seen, std::regex(R"((\S+) sid=(\d+) (.*))"))) << lines[0];
  EXPECT_EQ(seen[1], "https://ci.example/acme/web/runs/7");
  // getsid(0) is this process's own session, so a different number shows the opener was moved out
  // of it.
  EXPECT_NE(std::stol(seen[2]), static_cast<long>(::getsid(0))) << "a session of its own";
  EXPECT_EQ(seen[3], "in=/dev/null out=/dev/null err=/dev/null");
  // The opener was handed to init: this process has no child left to reap, not even a zombie.
  errno = 0;
  // With WNOHANG, a child still running would give 0 and a zombie its pid; only having no child at
  // all gives -1 with ECHILD.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(OpenURLDetached, OpensOnlyWebPages) {
  FakeOpener opener;
  // An ignored address counts as success, not as an error.
  for (const char* ignored : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://ci.example/x",
                              "mailto:dev@ci.example", " https://ci.example/x",
                              "httpx://ci.example", "-https://ci.example"}) {
    EXPECT_TRUE(platform::OpenURLDetached(ignored).has_value()) << ignored;
  }
  ASSERT_TRUE(openInBrowser("http://ci.example/a").has_value());
  ASSERT_TRUE(openInBrowser("HTTPS://ci.example/b").has_value());
  std::vector<std::string> opened = opener.waitForURLs(2);
  // The two openers race, so the arrival order is not fixed; sorted by bytes, "HTTPS" comes before
  // "http".
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, (std::vector<std::string>{"HTTPS://ci.example/b", "http://ci.example/a"}));
}

TEST(OpenURLDetached, FailsWhenNoOpenerIsInstalled) {
  const std::string oldPath = std::getenv("PATH");
  ::setenv("PATH", "/nonexistent", 1);
  // PATH is put back before the ASSERT below, which leaves the test when it fails.
  Result<> opened = platform::OpenURLDetached("https://ci.example/");
  ::setenv("PATH", oldPath.c_str(), 1);
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().Text(), "xdg-open not found");
}

}  // namespace
}  // namespace zelk::dashboard::testing
