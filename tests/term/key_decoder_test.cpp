#include "term/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk::term {
namespace {

// A chunk that stands for "the escape time-out passed" instead of bytes.
const std::string kTimeout = "<timeout>";

// Keys by name, pastes as "paste:" and their text.
std::vector<std::string> decode(const std::vector<std::string>& chunks) {
  KeyDecoder decoder;
  std::vector<Msg> messages;
  for (const std::string& chunk : chunks) {
    if (chunk == kTimeout) {
      decoder.Expire(messages);
    } else {
      decoder.Feed(chunk, messages);
    }
  }
  std::vector<std::string> names;
  for (const Msg& msg : messages) {
    if (const auto* key = std::any_cast<KeyMsg>(&msg)) names.push_back(key->Key);
    if (const auto* paste = std::any_cast<PasteMsg>(&msg)) names.push_back("paste:" + paste->Text);
  }
  return names;
}

struct Case {
  std::string Name;
  std::vector<std::string> Chunks;
  std::vector<std::string> Expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

class KeyDecoderTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTest, DecodesBytesIntoKeys) {
  EXPECT_EQ(decode(GetParam().Chunks), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTest,
    ::testing::Values(
        // Printable characters are their own names, whatever their length in UTF-8.
        Case{"Ascii", {"qj1 Q"}, {"q", "j", "1", " ", "Q"}},
        Case{"Utf8", {"é日🙂"}, {"é", "日", "🙂"}},
        // Control bytes.
        Case{"CtrlC", {"\x03"}, {"ctrl+c"}},
        Case{"Controls",
             {std::string("\r\t\x7f\x01\x1a\x08\x1c", 7) + std::string(1, '\0')},
             {"enter", "tab", "backspace", "ctrl+a", "ctrl+z", "ctrl+h", "ctrl+\\", "ctrl+@"}},
        // Cursor keys in both the normal and the application form, with modifiers.
        Case{"CsiArrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {"up", "down", "right", "left"}},
        Case{"Ss3Arrows", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, {"up", "down", "right", "left"}},
        Case{"ModifiedArrows",
             {"\x1b[1;5A\x1b[1;2B\x1b[1;3C\x1b[1;8D"},
             {"ctrl+up", "shift+down", "alt+right", "ctrl+alt+shift+left"}},
        Case{"EditingKeys",
             {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[Z"},
             {"home", "end", "home", "end", "insert", "delete", "pgup", "pgdown", "shift+tab"}},
        Case{"FunctionKeys",
             {"\x1bOP\x1b[15~\x1b[24~\x1b[3;5~"},
             {"f1", "f5", "f12", "ctrl+delete"}},
        Case{"KeypadEnter", {"\x1bOM"}, {"enter"}},
        // ESC before a key is alt.
        Case{"Alt", {"\x1bx\x1b\x03\x1bé"}, {"alt+x", "alt+ctrl+c", "alt+é"}},
        // Sequences we do not know, and replies or reports nobody asked for, are swallowed
        // whole: none of their bytes turns into a key.
        Case{
            "UnknownSequences", {"\x1b[99~\x1b[?1;2c\x1b[<0;10;5M\x1b[I\x1b[12;40R\x1b[1;40R"}, {}},
        // A sequence cut short by a byte that cannot belong to it is dropped and the byte
        // counts on its own.
        Case{"BrokenCsi", {"\x1b[1;\x03x"}, {"ctrl+c", "x"}},
        Case{"InvalidUtf8", {"\xff\x80(\xc3(\xe0\x80\x80z"}, {"(", "(", "z"}},
        // Reads may split a sequence anywhere.
        Case{"SplitCsi", {"\x1b", "[", "1;5", "A"}, {"ctrl+up"}},
        Case{"SplitUtf8", {"\xf0\x9f", "\x99", "\x82q"}, {"🙂", "q"}},
        // A lone ESC is only decided by the time-out.
        Case{"LoneEscape", {"\x1b", kTimeout, "j"}, {"esc", "j"}},
        Case{"EscapeThenSequence", {"\x1b\x1b[A"}, {"esc", "up"}},
        Case{"EscapeBracket", {"\x1b[", kTimeout}, {"alt+["}},
        Case{"EscapeO", {"\x1bO", kTimeout}, {"alt+O"}},
        Case{"UnfinishedSequence", {"\x1b[1;5", kTimeout, "k"}, {"k"}},
        Case{"TimeoutWithNothingPending", {"j", kTimeout}, {"j"}},
        // Pasted text is one message, never keys, however it is split and whatever it holds.
        Case{"Paste", {"\x1b[200~qjk\r\x1b[A\x1b[201~x"}, {"paste:qjk\r\x1b[A", "x"}},
        Case{"PasteSplit",
             {"\x1b[20", "0~é", kTimeout, "\xc3", "\xa9\x1b[2", "01~"},
             {"paste:é\xc3\xa9"}},
        Case{"EmptyPaste", {"\x1b[200~\x1b[201~"}, {"paste:"}}),
    [](const auto& test) { return test.param.Name; });

TEST(KeyDecoderWaiting, WaitsOnlyInsideAnEscapeSequence) {
  struct Step {
    std::string Bytes;
    bool Waiting;
  };
  const Step steps[] = {{"j", false},         {"\x1b", true},     {"[1;", true},
                        {"5A", false},        {"\xe6\x97", true}, {"\xa5", false},
                        {"\x1b[200~", false}, {"\x1b", false},    {"[201~", false}};
  KeyDecoder decoder;
  std::vector<Msg> out;
  for (const Step& step : steps) {
    decoder.Feed(step.Bytes, out);
    EXPECT_EQ(decoder.Waiting(), step.Waiting) << "after " << ::testing::PrintToString(step.Bytes);
  }
}

}  // namespace
}  // namespace zelk::term
