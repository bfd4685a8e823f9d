// What an app's closed set of messages makes of the messages the loop carries.
#include "term/message_set.hpp"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <variant>

namespace zelk::term {
namespace {

struct PingMsg {
  int N = 0;
};
using AppMsg = std::variant<KeyMsg, PingMsg>;

TEST(MessageSet, OpensEachOfTheAppsMessages) {
  const auto key = Open<AppMsg>(Msg(KeyMsg{"q"}));
  ASSERT_TRUE(key);
  EXPECT_EQ(std::get<KeyMsg>(*key).Key, "q");

  const auto ping = Open<AppMsg>(Carry<AppMsg>(PingMsg{7}));
  ASSERT_TRUE(ping);
  EXPECT_EQ(std::get<PingMsg>(*ping).N, 7);

  const auto whole = Open<AppMsg>(Msg(AppMsg(PingMsg{8})));
  ASSERT_TRUE(whole);
  EXPECT_EQ(std::get<PingMsg>(*whole).N, 8);
}

TEST(MessageSet, OpensNothingOutsideTheSet) {
  for (const Msg& msg : {Msg(PasteMsg{"q"}), Msg(42), Msg(std::string("q")), Msg()}) {
    EXPECT_FALSE(Open<AppMsg>(msg)) << msg.type().name();
  }
}

// The loop and other apps see the message itself, not the app's variant.
TEST(MessageSet, CarriesTheMessageItself) {
  const Msg carried = Carry<AppMsg>(KeyMsg{"j"});
  const auto* key = std::any_cast<KeyMsg>(&carried);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Key, "j");
}

}  // namespace
}  // namespace zelk::term
