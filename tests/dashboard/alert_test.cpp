// Alerts for runs that newly fail: off unless asked for, then the bell, the terminal's
// notification sequences and a count in the header until the next key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dashboard/failure_alert.hpp"
#include "dashboard_fixture.hpp"

namespace zelk::dashboard::testing {
namespace {

using AlertTest = DashboardTest;

// The bytes the command asks the loop to write to the terminal.
std::string emitted(const term::Cmd& cmd) {
  std::string bytes;
  for (const term::Msg& msg : effectsOf(cmd).answers) {
    if (const auto* emit = std::any_cast<term::EmitMsg>(&msg)) bytes += emit->Bytes;
  }
  return bytes;
}

std::vector<term::Msg> twoFetchesWithNewFailures() {
  return {fetched({RunBuilder("1").Status("running"),
                   RunBuilder("2").Status("running").UpdatedAgo(5min).Repository("acme/api")}),
          fetched({RunBuilder("1").Status("failure"),
                   RunBuilder("2").Status("failure").UpdatedAgo(5min).Repository("acme/api")})};
}

TEST_F(AlertTest, WithoutTheFlagANewFailureOnlyReachesTheNotifier) {
  Model model = feed(readyModel(), {twoFetchesWithNewFailures()[0]});
  std::vector<std::string> told;
  model.notify = [&](const std::vector<views::FailureSummary>& failures) {
    for (const auto& failure : failures) told.push_back(failure.RunID);
  };
  auto [next, cmd] = model.Update(twoFetchesWithNewFailures()[1], kNow);
  EXPECT_EQ(told, (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(cmd);
  EXPECT_EQ(next.View(kNow, kNoColor).find("new failure"), std::string::npos);
}

TEST_F(AlertTest, WithTheFlagTheBellAndNotificationsGoOutAndTheHeaderCountsUntilAKey) {
  Model model = readyModel();
  model.alertNewFailures = true;
  model = feed(model, {twoFetchesWithNewFailures()[0]});
  auto [next, cmd] = model.Update(twoFetchesWithNewFailures()[1], kNow);
  EXPECT_EQ(emitted(cmd),
            "\a\x1b]777;notify;zelk;2 pipelines failed\a\x1b]9;zelk: 2 pipelines failed\a");
  EXPECT_NE(next.View(kNow, kNoColor).find("Pipeline Dashboard  2 new failure(s)"),
            std::string::npos);

  // Nothing newly failed: no alert, and the count stays until a key is pressed.
  auto [again, none] = next.Update(twoFetchesWithNewFailures()[1], kNow);
  EXPECT_FALSE(none);
  EXPECT_NE(again.View(kNow, kNoColor).find("2 new failure(s)"), std::string::npos);
  EXPECT_EQ(press(again, {"x"}).View(kNow, kNoColor).find("new failure"), std::string::npos);
}

TEST(AlertSequence, ControlCharactersCannotEndTheSequenceEarly) {
  EXPECT_EQ(AlertSequence("web: build"),
            "\a\x1b]777;notify;zelk;web: build\a\x1b]9;zelk: web: build\a");
  EXPECT_EQ(AlertSequence("a\a\x1b]0;x\x1b\\b"),
            "\a\x1b]777;notify;zelk;a^G^[]0;x^[\\b\a\x1b]9;zelk: a^G^[]0;x^[\\b\a");
}

}  // namespace
}  // namespace zelk::dashboard::testing
