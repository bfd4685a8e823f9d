// The Windows console's modes and code pages through a recording console: what a start
// changes, and that every way out puts back exactly what was there, newest change first.
#include "term/console_setup.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "term/terminal_undo.hpp"

namespace zelk::term {
namespace {

using platform::ConsoleSetting;
namespace mode = platform::console_mode;

struct SetCall {
  ConsoleSetting Setting;
  std::uint32_t Value;
  bool operator==(const SetCall&) const = default;
};

void PrintTo(const SetCall& call, std::ostream* out) {
  static const std::map<ConsoleSetting, std::string> names{
      {ConsoleSetting::InputMode, "input mode"},
      {ConsoleSetting::OutputMode, "output mode"},
      {ConsoleSetting::InputCodePage, "input code page"},
      {ConsoleSetting::OutputCodePage, "output code page"}};
  *out << names.at(call.Setting) << " = " << call.Value;
}

// A console as a user left it: echo and line editing on, ctrl+c a signal, an OEM code page.
constexpr std::uint32_t kUserInput = 0x01f7;
constexpr std::uint32_t kUserOutput = 0x0003;
constexpr std::uint32_t kUserInputCodePage = 850;
constexpr std::uint32_t kUserOutputCodePage = 437;

const std::vector<SetCall> kStart{
    {ConsoleSetting::OutputMode,
     mode::kProcessedOutput | mode::kVirtualTerminalProcessing | mode::kNoNewlineAutoReturn},
    {ConsoleSetting::InputMode, mode::kWindowInput | mode::kExtendedFlags},
    {ConsoleSetting::InputCodePage, mode::kUtf8CodePage},
    {ConsoleSetting::OutputCodePage, mode::kUtf8CodePage},
};

const std::vector<SetCall> kRestore{
    {ConsoleSetting::OutputCodePage, kUserOutputCodePage},
    {ConsoleSetting::InputCodePage, kUserInputCodePage},
    {ConsoleSetting::InputMode, kUserInput},
    {ConsoleSetting::OutputMode, kUserOutput},
};

// Records every change asked of it, and keeps the values, so that what it holds at the end is
// what the user would find.
class RecordingConsole final : public platform::Console {
 public:
  std::map<ConsoleSetting, std::uint32_t> Values{
      {ConsoleSetting::InputMode, kUserInput},
      {ConsoleSetting::OutputMode, kUserOutput},
      {ConsoleSetting::InputCodePage, kUserInputCodePage},
      {ConsoleSetting::OutputCodePage, kUserOutputCodePage}};
  std::optional<ConsoleSetting> RefuseToRead;
  std::optional<ConsoleSetting> RefuseToSet;
  std::vector<SetCall> Sets;

  Result<std::uint32_t> Get(ConsoleSetting setting) const override {
    if (setting == RefuseToRead) return Fail("The handle is invalid");
    return Values.at(setting);
  }

  Result<> Set(ConsoleSetting setting, std::uint32_t value) override {
    Sets.push_back({setting, value});
    if (setting == RefuseToSet && value != original(setting))
      return Fail("The parameter is incorrect");
    Values[setting] = value;
    return {};
  }

  // The sets since `from`.
  std::vector<SetCall> SetsFrom(std::size_t from) const {
    return {Sets.begin() + static_cast<std::ptrdiff_t>(from), Sets.end()};
  }

 private:
  static std::uint32_t original(ConsoleSetting setting) {
    for (const SetCall& call : kRestore) {
      if (call.Setting == setting) return call.Value;
    }
    return 0;
  }
};

TEST(ConsoleSetup, StartSetsKeysAsRecordsAndUtf8OutputWithEscapes) {
  RecordingConsole console;
  TerminalUndo undo(-1);
  ASSERT_TRUE(EnterLoopConsole(console, undo).has_value());
  EXPECT_EQ(console.Sets, kStart);
  const std::uint32_t input = console.Values[ConsoleSetting::InputMode];
  EXPECT_EQ(input & (mode::kProcessedInput | mode::kLineInput | mode::kEchoInput), 0u)
      << "ctrl+c must arrive as a key, and keys unechoed one by one";
  undo.Unwind();
}

// Every way the loop ends: quit, an exception escaping it, and ctrl+break or the console's
// close before the loop can act, which the console's event thread answers with the urgent undo.
enum class WayOut { Quit, Exception, UrgentFromEventThread };

std::string nameOf(WayOut way) {
  switch (way) {
    case WayOut::Quit:
      return "Quit";
    case WayOut::Exception:
      return "Exception";
    case WayOut::UrgentFromEventThread:
      return "UrgentFromEventThread";
  }
  return "?";
}

void PrintTo(WayOut way, std::ostream* out) { *out << nameOf(way); }

class ConsoleWayOutTest : public ::testing::TestWithParam<WayOut> {};

TEST_P(ConsoleWayOutTest, RestoresExactlyTheOriginalsNewestFirst) {
  RecordingConsole console;
  const RecordingConsole untouched;
  std::size_t started = 0;
  try {
    TerminalUndo undo(-1);
    ASSERT_TRUE(EnterLoopConsole(console, undo).has_value());
    started = console.Sets.size();
    switch (GetParam()) {
      case WayOut::Quit:
        undo.Unwind();
        break;
      case WayOut::Exception:
        throw std::runtime_error("escaped the loop");
      case WayOut::UrgentFromEventThread:
        // The process ends after this on Windows; here the loop's own undo follows, which may
        // repeat the restore but must not change anything else.
        TerminalUndo::RunUrgently();
        break;
    }
  } catch (const std::runtime_error&) {
  }
  ASSERT_EQ(started, kStart.size());
  const std::vector<SetCall> sets = console.SetsFrom(started);
  ASSERT_GE(sets.size(), kRestore.size());
  EXPECT_EQ(std::vector<SetCall>(sets.begin(), sets.begin() + kRestore.size()), kRestore);
  if (GetParam() != WayOut::UrgentFromEventThread) {
    EXPECT_EQ(sets.size(), kRestore.size());
  }
  EXPECT_EQ(console.Values, untouched.Values);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ConsoleWayOutTest,
                         ::testing::Values(WayOut::Quit, WayOut::Exception,
                                           WayOut::UrgentFromEventThread),
                         [](const auto& test) { return nameOf(test.param); });

struct FailedStart {
  std::string Name;
  std::optional<ConsoleSetting> RefuseToRead;
  std::optional<ConsoleSetting> RefuseToSet;
  std::string Error;
  std::vector<SetCall> Sets;  // everything asked of the console, the undo included
};

void PrintTo(const FailedStart& c, std::ostream* out) { *out << c.Name; }

class ConsoleFailedStartTest : public ::testing::TestWithParam<FailedStart> {};

// A start that fails half-way puts back what it changed, newest first, and nothing else; the
// urgent undo then has nothing left to do.
TEST_P(ConsoleFailedStartTest, UndoesWhatItChangedAndNothingElse) {
  const FailedStart& c = GetParam();
  RecordingConsole console;
  console.RefuseToRead = c.RefuseToRead;
  console.RefuseToSet = c.RefuseToSet;
  const RecordingConsole untouched;
  {
    TerminalUndo undo(-1);
    const auto entered = EnterLoopConsole(console, undo);
    ASSERT_FALSE(entered.has_value());
    EXPECT_EQ(entered.error().Text(), c.Error);
  }
  EXPECT_EQ(console.Sets, c.Sets);
  EXPECT_EQ(console.Values, untouched.Values);
  const std::size_t after = console.Sets.size();
  TerminalUndo::RunUrgently();
  EXPECT_EQ(console.Sets.size(), after) << "the urgent undo repeated a restore";
}

std::vector<SetCall> concat(std::vector<SetCall> first, const std::vector<SetCall>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

INSTANTIATE_TEST_SUITE_P(
    HalfWay, ConsoleFailedStartTest,
    ::testing::Values(
        FailedStart{"NoConsoleBehindInput",
                    ConsoleSetting::InputMode,
                    std::nullopt,
                    "reading console modes: The handle is invalid",
                    {}},
        FailedStart{"NoConsoleBehindOutput",
                    ConsoleSetting::OutputMode,
                    std::nullopt,
                    "reading console modes: The handle is invalid",
                    {}},
        FailedStart{"NoEscapeSequences",
                    std::nullopt,
                    ConsoleSetting::OutputMode,
                    "this console does not understand escape sequences",
                    {kStart[0], kRestore[3]}},
        FailedStart{"InputModeRefused", std::nullopt, ConsoleSetting::InputMode,
                    "setting console modes: The parameter is incorrect",
                    concat({kStart[0], kStart[1]}, {kRestore[2], kRestore[3]})},
        FailedStart{
            "InputCodePageRefused", std::nullopt, ConsoleSetting::InputCodePage,
            "setting console modes: The parameter is incorrect",
            concat({kStart[0], kStart[1], kStart[2]}, {kRestore[1], kRestore[2], kRestore[3]})},
        FailedStart{"OutputCodePageRefused", std::nullopt, ConsoleSetting::OutputCodePage,
                    "setting console modes: The parameter is incorrect", concat(kStart, kRestore)}),
    [](const auto& test) { return test.param.Name; });

}  // namespace
}  // namespace zelk::term
