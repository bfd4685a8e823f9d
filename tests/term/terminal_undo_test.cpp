// The undo steps of the terminal's changes, shared by both platforms: the loop's own undo, and
// the urgent one that a signal handler or the console's event thread runs instead.
#include "term/terminal_undo.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zelk::term {
namespace {

// What the urgent restore functions did, in order (they can capture nothing).
std::vector<std::string> restored;

void restoreModes() noexcept { restored.push_back("modes"); }
void restoreCodePages() noexcept { restored.push_back("code pages"); }

// A file standing in for the terminal, read back by the test.
class TerminalFile {
 public:
  TerminalFile() : file_(std::tmpfile(), &std::fclose) {}
  int Fd() const { return fileno(file_.get()); }
  std::string Written() const {
    std::fflush(file_.get());
    std::rewind(file_.get());
    std::string text;
    for (int c; (c = std::fgetc(file_.get())) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

class TerminalUndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(terminal_.Fd(), -1);
    restored.clear();
  }

  // Pushes the changes a start makes: modes, then two pairs of bytes, then code pages, each
  // undo recording its name in `done`.
  void pushSteps(TerminalUndo& undo) {
    undo.Push([this] { done_.push_back("modes"); }, UrgentUndo{.Restore = restoreModes});
    undo.Push([this] { done_.push_back("session flag"); });
    undo.Push([this] { done_.push_back("<cursor>"); }, UrgentUndo{.Bytes = "<cursor>"});
    undo.Push([this] { done_.push_back("<paste>"); }, UrgentUndo{.Bytes = "<paste>"});
    undo.Push([this] { done_.push_back("code pages"); }, UrgentUndo{.Restore = restoreCodePages});
  }

  TerminalFile terminal_;
  std::vector<std::string> done_;
};

TEST_F(TerminalUndoTest, UnwindUndoesNewestFirstAndOnlyOnce) {
  {
    TerminalUndo undo(terminal_.Fd());
    pushSteps(undo);
    undo.Unwind();
    EXPECT_EQ(done_, (std::vector<std::string>{"code pages", "<paste>", "<cursor>", "session flag",
                                               "modes"}));
  }
  EXPECT_EQ(done_.size(), 5u) << "the end of the undo repeated what Unwind did";
}

TEST_F(TerminalUndoTest, EndingUndoesWhatWasDone) {
  {
    TerminalUndo undo(terminal_.Fd());
    pushSteps(undo);
  }
  EXPECT_EQ(done_, (std::vector<std::string>{"code pages", "<paste>", "<cursor>", "session flag",
                                             "modes"}));
}

// The urgent undo runs the urgent forms alone, newest first, once; what the loop itself
// undid already is left out.
TEST_F(TerminalUndoTest, UrgentUndoRunsTheUrgentFormsOfWhatIsStillInPlace) {
  TerminalUndo undo(terminal_.Fd());
  pushSteps(undo);
  TerminalUndo::RunUrgently();
  EXPECT_EQ(terminal_.Written(), "<paste><cursor>");
  EXPECT_EQ(restored, (std::vector<std::string>{"code pages", "modes"}));
  EXPECT_TRUE(done_.empty()) << "the urgent undo ran the loop's own undo";

  TerminalUndo::RunUrgently();
  EXPECT_EQ(terminal_.Written(), "<paste><cursor>") << "a second urgent undo wrote again";
  EXPECT_EQ(restored.size(), 2u) << "a second urgent undo restored again";
}

TEST_F(TerminalUndoTest, UrgentUndoLeavesOutWhatTheLoopUndid) {
  TerminalUndo undo(terminal_.Fd());
  pushSteps(undo);
  undo.Unwind();
  TerminalUndo::RunUrgently();
  EXPECT_EQ(terminal_.Written(), "");
  EXPECT_TRUE(restored.empty());
}

// After an urgent undo dropped every step, the loop's own undo still runs, and what it pushes
// afterwards is urgent again from a clean start.
TEST_F(TerminalUndoTest, UndoAfterAnUrgentUndoStartsClean) {
  {
    TerminalUndo undo(terminal_.Fd());
    pushSteps(undo);
    TerminalUndo::RunUrgently();
    EXPECT_EQ(terminal_.Written(), "<paste><cursor>");
    EXPECT_EQ(restored, (std::vector<std::string>{"code pages", "modes"}));
  }
  EXPECT_EQ(done_.size(), 5u);
  restored.clear();
  TerminalUndo next(terminal_.Fd());
  next.Push([] {}, UrgentUndo{.Restore = restoreModes});
  TerminalUndo::RunUrgently();
  EXPECT_EQ(restored, std::vector<std::string>{"modes"});
  EXPECT_EQ(terminal_.Written(), "<paste><cursor>") << "stale steps came back";
}

}  // namespace
}  // namespace zelk::term
