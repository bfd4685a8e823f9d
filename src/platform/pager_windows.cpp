#include <windows.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/child_process_windows.hpp"
#include "platform/handle_windows.hpp"
#include "platform/pager.hpp"
#include "platform/system_error_windows.hpp"
#include "platform/wide_text_windows.hpp"

namespace zelk::platform {
namespace {

// The console's ctrl+c and ctrl+break reach every program on it. While the pager runs they are
// the pager's to answer: ending us would leave the pager and the shell reading one console.
BOOL WINAPI leaveInterruptsToThePager(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// One of our standard handles, as a copy the pager inherits; nothing when we have none.
Handle inheritableCopy(DWORD standard) {
  const HANDLE ours = GetStdHandle(standard);
  HANDLE copy = nullptr;
  if (ours == nullptr || ours == INVALID_HANDLE_VALUE ||
      DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &copy, 0, TRUE,
                      DUPLICATE_SAME_ACCESS) == 0) {
    return Handle();
  }
  return Handle(copy);
}

// The console's input and output modes as we handed the console to the pager, put back when it
// has ended: one that crashed or was ended leaves its raw input, or its output without escape
// sequences, behind it otherwise. Nothing is kept of a stream that is no console.
class ConsoleModes {
 public:
  ConsoleModes() : input_(modeOf(STD_INPUT_HANDLE)), output_(modeOf(STD_OUTPUT_HANDLE)) {}

  void Restore() const {
    if (input_) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), *input_);
    if (output_) SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), *output_);
  }

 private:
  static std::optional<DWORD> modeOf(DWORD standard) {
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(standard), &mode) == 0) return std::nullopt;
    return mode;
  }

  std::optional<DWORD> input_;
  std::optional<DWORD> output_;
};

class WindowsPager final : public Pager {
 public:
  WindowsPager(HANDLE process, HANDLE input, ConsoleModes modes)
      : process_(process), input_(input), modes_(modes) {
    SetConsoleCtrlHandler(leaveInterruptsToThePager, TRUE);
  }

  ~WindowsPager() override { Wait(); }

  bool Write(std::string_view text) override {
    while (input_.valid() && !text.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1U << 30));
      DWORD written = 0;
      // Fails once the pager has closed its end (the user quit it early).
      if (WriteFile(input_.get(), text.data(), chunk, &written, nullptr) == 0 || written == 0) {
        input_.close();
        return false;
      }
      text.remove_prefix(written);
    }
    return input_.valid();
  }

  void Wait() override {
    if (!process_.valid()) return;
    if (input_.valid()) input_.close();
    WaitForSingleObject(process_.get(), INFINITE);
    process_.close();
    modes_.Restore();
    SetConsoleCtrlHandler(leaveInterruptsToThePager, FALSE);
  }

 private:
  Handle process_;
  Handle input_;
  ConsoleModes modes_;
};

}  // namespace

bool PagerOnPath(const std::string& program) { return FindInPath(program).has_value(); }

Result<std::unique_ptr<Pager>> Pager::Start(const std::vector<std::string>& command) {
  if (command.empty()) return Fail("starting a program: no program named");
  const std::string& program = command.front();
  std::optional<std::wstring> path = FindInPath(program);
  if (!path) return Fail(program + " not found");
  const auto failed = [&program] {
    return Fail("starting " + program + ": " + SystemErrorText(GetLastError()));
  };

  // Neither end is inherited as it is made; the pager is then given the reading end alone, as
  // a pager holding the writing end would never see its input end.
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (CreatePipe(&read, &write, nullptr, 0) == 0) return failed();
  Handle pagerInput(read);
  Handle input(write);
  if (SetHandleInformation(read, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) == 0) return failed();
  Handle output = inheritableCopy(STD_OUTPUT_HANDLE);
  Handle error = inheritableCopy(STD_ERROR_HANDLE);

  std::wstring line = CommandLine(command);
  std::wstring environment = EnvironmentWithoutSecrets();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = read;
  startup.hStdOutput = output.valid() ? output.get() : nullptr;
  startup.hStdError = error.valid() ? error.get() : nullptr;
  PROCESS_INFORMATION started{};
  const ConsoleModes modes;
  // On our console and in our process group: the pager draws on the terminal and reads its keys.
  if (CreateProcessW(path->c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                     environment.data(), nullptr, &startup, &started) == 0) {
    return failed();
  }
  Handle thread(started.hThread);
  return std::make_unique<WindowsPager>(started.hProcess, input.release(), modes);
}

}  // namespace zelk::platform
