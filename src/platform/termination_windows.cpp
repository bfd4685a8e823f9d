#include <windows.h>

#include <atomic>

#include "platform/termination.hpp"

namespace zelk::platform {
namespace {

std::atomic<TerminationHandler> currentHandler{nullptr};

// How long the system's thread holds the process open while the program ends itself: Windows
// ends the process when the handler of a close, logoff or shutdown returns, and a few seconds
// after the event in any case.
constexpr DWORD kGraceMs = 4000;

BOOL WINAPI onConsoleEvent(DWORD event) {
  const TerminationHandler handler = currentHandler.load();
  if (handler == nullptr || !handler(static_cast<int>(event))) return FALSE;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    Sleep(kGraceMs);
  }
  return TRUE;
}

}  // namespace

// The console's handlers form a stack; the previous handling is whatever lies below ours.
struct TerminationGuard::Previous {};

TerminationGuard::TerminationGuard(TerminationHandler handler) {
  currentHandler = handler;
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

TerminationGuard::~TerminationGuard() {
  SetConsoleCtrlHandler(onConsoleEvent, FALSE);
  currentHandler = nullptr;
}

std::string TerminationName(int request) {
  switch (request) {
    case CTRL_C_EVENT:
      return "ctrl+c";
    case CTRL_BREAK_EVENT:
      return "ctrl+break";
    case CTRL_CLOSE_EVENT:
      return "closing the console";
    case CTRL_LOGOFF_EVENT:
      return "logoff";
    case CTRL_SHUTDOWN_EVENT:
      return "shutdown";
    default:
      return "console event " + std::to_string(request);
  }
}

}  // namespace zelk::platform
