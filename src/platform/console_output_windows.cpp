/*
 * Switches the standard streams to binary and the console to UTF-8 with escape sequences,
 * remembering the earlier console state for the way back. The binary mode of the streams is not
 * undone.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/console_output.hpp"

namespace zelk::platform {
namespace {

struct Saved {
  HANDLE Output = INVALID_HANDLE_VALUE;
  DWORD Mode = 0;
  UINT CodePage = 0;
  bool Changed = false;
};
Saved saved;

}  // namespace

bool PrepareConsoleOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  // A redirected output has no console mode, so nothing is saved and the later restore does
  // nothing.
  if (output == INVALID_HANDLE_VALUE || GetConsoleMode(output, &mode) == 0) return false;
  saved = Saved{.Output = output, .Mode = mode, .CodePage = GetConsoleOutputCP(), .Changed = true};
  SetConsoleOutputCP(CP_UTF8);
  // A console too old for escape sequences refuses the mode: it then gets no colour.
  return SetConsoleMode(output,
                        mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void RestoreConsoleOutput() {
  if (!saved.Changed) return;
  SetConsoleMode(saved.Output, saved.Mode);
  SetConsoleOutputCP(saved.CodePage);
  // Makes a second call a no-op.
  saved.Changed = false;
}

}  // namespace zelk::platform
