#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>

#include "platform/command_line.hpp"
#include "platform/wide_text_windows.hpp"

namespace zelk::platform {

// The wide command line, split into arguments by the system's own rules for quotes and
// backslashes. argv stays the answer when the system cannot split it (out of memory).
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv + std::min(argc, 1), argv + argc};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace zelk::platform
