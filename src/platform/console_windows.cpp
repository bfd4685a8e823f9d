/*
 * Maps the four console settings onto the Windows calls that read and write them. ConsoleOf turns
 * two descriptors into handles, and the object uses these for the modes. The code pages need no
 * handle, since they belong to the console the process is attached to. Failures carry the text of
 * the system's last error.
 */
#include "platform/console_windows.hpp"

#include <io.h>
#include <windows.h>

#include "platform/system_error_windows.hpp"

namespace zelk::platform {
namespace {

class WindowsConsole final : public Console {
 public:
  WindowsConsole(HANDLE input, HANDLE output) : input_(input), output_(output) {}

  Result<std::uint32_t> Get(ConsoleSetting setting) const override {
    switch (setting) {
      case ConsoleSetting::InputMode:
        return mode(input_);
      case ConsoleSetting::OutputMode:
        return mode(output_);
      case ConsoleSetting::InputCodePage:
        return codePage(GetConsoleCP());
      case ConsoleSetting::OutputCodePage:
        return codePage(GetConsoleOutputCP());
    }
    return Fail("unknown console setting");
  }

  Result<> Set(ConsoleSetting setting, std::uint32_t value) override {
    BOOL done = FALSE;
    switch (setting) {
      case ConsoleSetting::InputMode:
        done = SetConsoleMode(input_, value);
        break;
      case ConsoleSetting::OutputMode:
        done = SetConsoleMode(output_, value);
        break;
      case ConsoleSetting::InputCodePage:
        done = SetConsoleCP(value);
        break;
      case ConsoleSetting::OutputCodePage:
        done = SetConsoleOutputCP(value);
        break;
    }
    // The error code is read straight after the failed call, before another system call can
    // replace it.
    if (done == 0) return Fail(SystemErrorText(GetLastError()));
    return {};
  }

 private:
  static Result<std::uint32_t> mode(HANDLE handle) {
    DWORD value = 0;
    if (GetConsoleMode(handle, &value) == 0) return Fail(SystemErrorText(GetLastError()));
    return value;
  }

  // The code page calls answer 0 when the process has no console.
  static Result<std::uint32_t> codePage(UINT value) {
    if (value == 0) return Fail(SystemErrorText(GetLastError()));
    return value;
  }

  // Borrowed from the descriptors and not closed here, so both descriptors must stay open while
  // the console object is used.
  HANDLE input_;
  HANDLE output_;
};

// The C runtime returns the handle as an integer, hence the cast.
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

std::unique_ptr<Console> ConsoleOf(int inputFd, int outputFd) {
  return std::make_unique<WindowsConsole>(handleOf(inputFd), handleOf(outputFd));
}

}  // namespace zelk::platform
