/*
 * Checks that Windows console key records end up as the same key names a terminal's bytes give.
 * Each case runs its records through ConsoleKeyTranslator into one byte string, which KeyDecoder
 * then turns into messages whose names are compared in order. A wrong name can therefore come from
 * either of the two stages.
 */
#include "term/console_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/key_decoder.hpp"

namespace zelk::term {
namespace {

using namespace console;

// The key names the loop would see: console records translated, then decoded as on Linux.
std::vector<std::string> keyNames(const std::vector<ConsoleKey>& records) {
  // One translator serves all records of a case, since a surrogate pair is spread over two of
  // them. Expire follows the last byte because a lone ESC could also be the start of a longer
  // sequence.
  ConsoleKeyTranslator translator;
  std::string bytes;
  for (const ConsoleKey& record : records) translator.Translate(record, bytes);
  KeyDecoder decoder;
  std::vector<Msg> messages;
  decoder.Feed(bytes, messages);
  decoder.Expire(messages);
  std::vector<std::string> names;
  for (const Msg& msg : messages) {
    if (const auto* key = std::any_cast<KeyMsg>(&msg)) names.push_back(key->Key);
  }
  return names;
}

// `c` is one UTF-16 unit, so a character beyond U+FFFF needs two calls.
ConsoleKey typed(char16_t c, std::uint16_t virtualKey = 0, std::uint32_t controlKeys = 0) {
  return ConsoleKey{.VirtualKey = virtualKey, .Char = c, .ControlKeys = controlKeys};
}

ConsoleKey special(std::uint16_t virtualKey, std::uint32_t controlKeys = 0) {
  return ConsoleKey{.VirtualKey = virtualKey, .ControlKeys = controlKeys};
}

struct Case {
  std::string Name;
  std::vector<ConsoleKey> Records;
  std::vector<std::string> Expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

class ConsoleKeys : public ::testing::TestWithParam<Case> {};

TEST_P(ConsoleKeys, HaveTheNamesTheyHaveOnATerminal) {
  EXPECT_EQ(keyNames(GetParam().Records), GetParam().Expected);
}

// The pair 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. AltGr arrives as right
// Alt plus left Ctrl, yet must yield a plain "@" with no modifier in the name. An empty expected
// list means that the records type nothing.
INSTANTIATE_TEST_SUITE_P(
    Records, ConsoleKeys,
    ::testing::Values(
        Case{"letter", {typed(u'q', 'Q')}, {"q"}},
        Case{"arrows",
             {special(kUp), special(kDown), special(kLeft), special(kRight)},
             {"up", "down", "left", "right"}},
        Case{"ctrl_c_is_a_key", {typed(0x03, 'C', kLeftCtrl)}, {"ctrl+c"}},
        Case{"esc", {typed(0x1B, 0x1B)}, {"esc"}},
        Case{"enter_and_tab", {typed(u'\r', 0x0D), typed(u'\t', 0x09)}, {"enter", "tab"}},
        Case{"backspace", {typed(0x08, kBackspace)}, {"backspace"}},
        Case{"alt_letter", {typed(u'j', 'J', kLeftAlt)}, {"alt+j"}},
        Case{"altgr_types_its_character", {typed(u'@', 'Q', kRightAlt | kLeftCtrl)}, {"@"}},
        Case{"ctrl_arrow", {special(kUp, kRightCtrl)}, {"ctrl+up"}},
        Case{"shift_alt_arrow", {special(kLeft, kShift | kLeftAlt)}, {"alt+shift+left"}},
        Case{
            "paging_and_editing",
            {special(kPageUp), special(kPageDown), special(kHome), special(kEnd), special(kDelete)},
            {"pgup", "pgdown", "home", "end", "delete"}},
        Case{"function_keys", {special(kF1), special(kF1 + 4), special(kF12)}, {"f1", "f5", "f12"}},
        Case{"releases_and_lone_modifiers_type_nothing",
             {ConsoleKey{.KeyDown = false, .VirtualKey = 'Q', .Char = u'q'}, special(0x10, kShift),
              special(0x11, kLeftCtrl)},
             {}},
        Case{"non_ascii", {typed(u'é')}, {"é"}},
        Case{"surrogate_pair", {typed(0xD83D), typed(0xDE00)}, {"\U0001F600"}},
        Case{"lone_low_surrogate_is_dropped", {typed(0xDE00), typed(u'x')}, {"x"}},
        Case{"repeat_count",
             {ConsoleKey{.VirtualKey = 'J', .Char = u'j', .Repeat = 3}},
             {"j", "j", "j"}}));

}  // namespace
}  // namespace zelk::term
