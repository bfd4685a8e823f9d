// The loop on plain pipes with a fixed window size: everything but the terminal itself.
#include "term/program.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/virtual_screen.hpp"

namespace zelk::term {
namespace {

using namespace std::chrono_literals;
// An upper bound for waits on the loop, so a stuck loop becomes a test failure and not a hang.
// Passing runs end well before it.
constexpr auto kTimeout = 5s;

// A message of the tests' own.
struct Note {
  std::string Text;
};

// The name of a message as the tests record it.
std::string describe(const Msg& msg) {
  // The pointer form of any_cast gives null on a type mismatch and does not throw, so the types
  // can be tried in turn. Keys and notes are recorded bare; pastes and sizes get a prefix that
  // keeps them apart from a key of the same text.
  if (const auto* key = std::any_cast<KeyMsg>(&msg)) return key->Key;
  if (const auto* paste = std::any_cast<PasteMsg>(&msg)) return "paste:" + paste->Text;
  if (const auto* size = std::any_cast<WindowSizeMsg>(&msg)) {
    return "size " + std::to_string(size->Width) + "x" + std::to_string(size->Height);
  }
  if (const auto* note = std::any_cast<Note>(&msg)) return note->Text;
  return "other";
}

// Runs the loop on a thread of its own between two pipes. The test writes keys into input_[1] and
// reads what was drawn from output_[0], while the loop holds the other two ends.
class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(input_), 0);
    ASSERT_EQ(pipe(output_), 0);
    // The test keeps the write end open itself, so a read would never see end of file. Without
    // O_NONBLOCK, output() would block as soon as the pipe is empty.
    fcntl(output_[0], F_SETFL, O_NONBLOCK);
  }

  void TearDown() override {
    closeInput();  // a loop still running ends on closed input, so no test can hang here
    // The future is no longer valid once result() has taken its value. It is still valid when a
    // test stopped early, and then the loop must be done with the descriptors before they are
    // closed.
    if (run_.valid()) run_.wait_for(kTimeout);
    for (const int fd : {input_[0], output_[0], output_[1]}) close(fd);
  }

  void start(const App& app, bool altScreen = true) {
    // Pipes have no window size to ask for, hence the fixed one, which reaches Update as the first
    // message, "size 80x24".
    const Options options{.InputFd = input_[0],
                          .OutputFd = output_[1],
                          .AltScreen = altScreen,
                          .FixedSize = WindowSizeMsg{80, 24}};
    // launch::async forces a real thread; a deferred call would never become ready in wait_for.
    // The app and options are copied, so the caller's temporaries may go.
    run_ = std::async(std::launch::async, [app, options] { return term::Run(app, options); });
  }

  // The loop's result; the loop is made to end if it has not after the time-out.
  Result<> result() {
    // Call this once per start: get() empties the future. Closing the input after a time-out makes
    // the loop return, so that get() does not block for good.
    if (run_.wait_for(kTimeout) != std::future_status::ready) {
      ADD_FAILURE() << "the loop did not end";
      closeInput();
    }
    return run_.get();
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(write(input_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Can be called repeatedly: the exchange leaves -1 behind, so TearDown does not close a
  // descriptor number that may be in use again.
  void closeInput() {
    if (input_[1] >= 0) close(std::exchange(input_[1], -1));
  }

  // Everything the loop wrote so far.
  const std::string& output() {
    char buffer[4096];
    // Stops when read gives -1 on an empty pipe or 0 at its end. Text is only ever appended, so an
    // offset taken from an earlier call stays valid.
    for (ssize_t n; (n = read(output_[0], buffer, sizeof buffer)) > 0;)
      output_text_.append(buffer, n);
    return output_text_;
  }

  bool waitForOutput(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    // The text is searched for before the deadline is checked, so output that is already there
    // counts even if time has run out.
    while (output().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd fd{output_[0], POLLIN, 0};
      // Sleeps until there is something to read, but at most 20 ms, so the deadline is looked at
      // regularly.
      poll(&fd, 1, 20);
    }
    return true;
  }

  int input_[2] = {-1, -1};
  int output_[2] = {-1, -1};
  std::string output_text_;
  std::future<Result<>> run_;
};

TEST_F(LoopTest, InputAndSizeReachUpdateInOrder) {
  std::vector<std::string> seen;
  // seen is filled on the loop's thread without a lock. The test reads it only after result(),
  // whose get() orders the two threads.
  start({.Update = [&seen](const Msg& msg) -> Cmd {
           seen.push_back(describe(msg));
           return seen.back() == "q" ? Quit() : Cmd{};
         },
         .View = [] { return std::string("screen"); }});
  // In order: j, the up arrow, a bracketed paste of "qjk", ctrl+c and q. The q inside the paste
  // must not quit, and ctrl+c must arrive as an ordinary key. A hex escape takes in all hex digits
  // after it, so \x03 may be followed by q but not by a letter from a to f.
  type("j\x1b[A\x1b[200~qjk\x1b[201~\x03q");
  ASSERT_TRUE(result().has_value());
  EXPECT_EQ(seen, (std::vector<std::string>{"size 80x24", "j", "up", "paste:qjk", "ctrl+c", "q"}));
}

TEST_F(LoopTest, LoneEscapeArrivesAfterTheTimeOut) {
  std::vector<std::string> seen;
  start({.Update = [&seen](const Msg& msg) -> Cmd {
           seen.push_back(describe(msg));
           return seen.back() == "esc" ? Quit() : Cmd{};
         },
         .View = [] { return std::string("screen"); }});
  // An escape byte may also begin a sequence such as an arrow key. The input stays open and
  // silent, so only the passing of time can settle that it was the key.
  type("\x1b");  // and nothing after it
  ASSERT_TRUE(result().has_value());
  EXPECT_EQ(seen, (std::vector<std::string>{"size 80x24", "esc"}));
}

TEST_F(LoopTest, CommandsRunOnWorkersAndTimersOnTheLoop) {
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::string> seen;
  std::thread::id loopThread;
  // Guards commandThreads, since the two commands may run at the same time. The timer's variables
  // need no lock, because its function runs on the loop's thread.
  std::mutex workers;
  std::vector<std::thread::id> commandThreads;
  std::thread::id timerThread;
  std::chrono::steady_clock::duration timerDelay{};
  const auto onWorker = [&](const std::string& text) -> Cmd {
    return [text, &workers, &commandThreads] {
      std::lock_guard lock(workers);
      commandThreads.push_back(std::this_thread::get_id());
      return Msg(Note{text});
    };
  };
  start({.Init =
             [&] {
               // The empty command in the middle checks that Batch tolerates one: it must neither
               // crash nor produce a message.
               return Batch({onWorker("a"), Cmd{}, onWorker("b"), Tick(30ms, [&] {
                               timerThread = std::this_thread::get_id();
                               timerDelay = std::chrono::steady_clock::now() - started;
                               return Msg(Note{"timer"});
                             })});
             },
         .Update = [&](const Msg& msg) -> Cmd {
           loopThread = std::this_thread::get_id();
           // Counts only the test's own notes; the size message would otherwise bring the total to
           // three too early.
           if (msg.type() == typeid(Note)) seen.push_back(describe(msg));
           return seen.size() == 3 ? Quit() : Cmd{};
         },
         .View = [] { return std::string("screen"); }});
  ASSERT_TRUE(result().has_value());
  // Two workers and a timer finish in no fixed order, so the names are sorted before they are
  // compared.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "timer"}));
  EXPECT_EQ(timerThread, loopThread);
  // The clock was read before the loop started, so the delay cannot come out below 30 ms. There is
  // no upper limit, as a busy machine may be late.
  EXPECT_GE(timerDelay, 30ms);
  ASSERT_EQ(commandThreads.size(), 2u);
  for (const auto& id : commandThreads) EXPECT_NE(id, loopThread);
}

TEST_F(LoopTest, QuitDoesNotWaitForCommandsStillRunning) {
  std::promise<void> release;
  // Shared, because the lambdas below hold copies of it, which a plain future does not allow. The
  // promise sits behind a shared_ptr for the same reason.
  std::shared_future<void> released = release.get_future().share();
  // The late message, seen from outside: it goes away once the worker has delivered it into
  // the queue it kept alive, and the queue with it.
  auto lateMessage = std::make_shared<std::promise<std::weak_ptr<int>>>();
  auto delivered = lateMessage->get_future();
  start({.Init =
             [released, lateMessage] {
               return Batch({[released, lateMessage] {
                               released.wait();
                               auto message = std::make_shared<int>(0);
                               // The promise receives a weak_ptr, which lets the test watch the
                               // message without keeping it alive.
                               lateMessage->set_value(message);
                               return Msg(message);
                             },
                             Quit()});
             },
         .Update = [](const Msg&) { return Cmd{}; },
         .View = [] { return std::string("screen"); }});
  // The command is still blocked here, so a loop that waited for its workers would run into the
  // time-out. The release must come after this line.
  EXPECT_TRUE(result().has_value());
  release.set_value();
  ASSERT_EQ(delivered.wait_for(kTimeout), std::future_status::ready);
  const std::weak_ptr<int> message = delivered.get();
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  // The worker announces the message before it returns it, so the drop happens some time after
  // delivered is ready and has to be polled for.
  while (!message.expired() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(message.expired()) << "the late message was never dropped";
}

TEST_F(LoopTest, DrawsOnlyWhenTheTextChangesAndAlwaysTheLastState) {
  std::string state = "A";
  start({.Update = [&state](const Msg& msg) -> Cmd {
           const std::string key = describe(msg);
           if (key == "q") return Quit();
           if (key == "x" || key == "y" || key == "z") state = key;
           return {};
         },
         .View = [&state] { return "state: " + state; }});
  // Makes sure the first frame is out before the state changes; otherwise "A" might never be
  // drawn.
  ASSERT_TRUE(waitForOutput("state: A"));
  // Three changes in quick succession may share frames, but the last must be drawn.
  type("x");
  type("y");
  type("z");
  ASSERT_TRUE(waitForOutput("state: z")) << output();
  const std::size_t lastFrame = output().size();
  type("n");  // changes nothing on screen
  type("q");
  ASSERT_TRUE(result().has_value());
  // Cursor home marks the start of a frame. The loop has ended, so output() is complete, and a
  // redraw after "n" would show up past lastFrame.
  EXPECT_EQ(output().find("\x1b[H", lastFrame), std::string::npos)
      << "an unchanged frame was drawn";
}

TEST_F(LoopTest, InlineScreenKeepsTheFinalFrame) {
  std::string state = "running";
  start({.Update = [&state](const Msg& msg) -> Cmd {
           if (describe(msg) != "q") return {};
           // The state changes in the same call that quits, so "done" is on screen only if the
           // loop draws once more after Quit.
           state = "done";
           return Quit();
         },
         .View = [&state] { return "state: " + state; }},
        /*altScreen=*/false);
  type("q");
  ASSERT_TRUE(result().has_value());
  // Rows come first here, then columns, the reverse of WindowSizeMsg{80, 24}.
  testing::VirtualScreen screen(24, 80);
  screen.Write(output());
  // The whole row is compared, so the tail of a longer earlier frame must be gone too: "done"
  // written over "running" would leave "doneing".
  EXPECT_EQ(screen.Rows().front(), "state: done");
  EXPECT_TRUE(screen.CursorVisible());
}

TEST_F(LoopTest, ClosedInputEndsTheLoopWithAnError) {
  start({.Update = [](const Msg&) { return Cmd{}; }, .View = [] { return std::string("x"); }});
  // Closes the only write end, so the loop reads end of file. Update never quits here, which
  // leaves that as the one way out.
  closeInput();
  const auto ran = result();
  ASSERT_FALSE(ran.has_value());
  EXPECT_EQ(ran.error().Text(), "reading terminal input: input closed");
}

struct FailureCase {
  std::string Name;
  // Builds the app when the test runs, so that each case needs to hold only a name and a function.
  std::function<App()> Make;
};

// Found by GoogleTest through the argument's namespace; it prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.Name; }

class LoopFailureTest : public LoopTest, public ::testing::WithParamInterface<FailureCase> {};

// Whatever throws, the loop ends with an error naming it, and the screen is put back.
TEST_P(LoopFailureTest, EndsWithAnErrorAndRestoresTheScreen) {
  start(GetParam().Make());
  const auto ran = result();
  ASSERT_FALSE(ran.has_value());
  EXPECT_NE(ran.error().Text().find("boom"), std::string::npos) << ran.error().Text();
  testing::VirtualScreen screen(24, 80);
  screen.Write(output());
  // start() uses the alternate screen by default, so this holds only if the loop left it again on
  // the way out.
  EXPECT_FALSE(screen.AltScreen());
  EXPECT_TRUE(screen.CursorVisible());
}

// Never quits, so in the cases below only the exception can end the loop.
const auto quiet = [](const Msg&) { return Cmd{}; };
const auto plainView = [] { return std::string("screen"); };
// Returns nothing, so callers with a result type still need a return after it to compile, though
// it is never reached.
const auto boom = [] { throw std::runtime_error("boom"); };

INSTANTIATE_TEST_SUITE_P(
    Throws, LoopFailureTest,
    ::testing::Values(FailureCase{"Update",
                                  [] {
                                    return App{.Update = [](const Msg&) -> Cmd {
                                                 boom();
                                                 return {};
                                               },
                                               .View = plainView};
                                  }},
                      FailureCase{"View",
                                  [] {
                                    return App{.Update = quiet, .View = []() -> std::string {
                                                 boom();
                                                 return {};
                                               }};
                                  }},
                      FailureCase{"Command",
                                  [] {
                                    return App{.Init =
                                                   [] {
                                                     // Throws on a worker thread, so the exception has to
                                                     // be carried over to the loop before Run can report
                                                     // it.
                                                     return Cmd([]() -> Msg {
                                                       boom();
                                                       return {};
                                                     });
                                                   },
                                               .Update = quiet,
                                               .View = plainView};
                                  }},
                      FailureCase{"Timer",
                                  [] {
                                    return App{.Init =
                                                   [] {
                                                     // Throws on the loop's own thread, but from a timer
                                                     // and not from one of the app's functions.
                                                     return Tick(1ms, []() -> Msg {
                                                       boom();
                                                       return {};
                                                     });
                                                   },
                                               .Update = quiet,
                                               .View = plainView};
                                  }}),
    [](const auto& test) { return test.param.Name; });

}  // namespace
}  // namespace zelk::term
