#include <signal.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "platform/termination.hpp"

namespace zelk::platform {
namespace {

// Every signal whose default action ends the process and that a user or the system sends to
// ask for an end: left at their default, QUIT, PIPE, USR1 and ALRM would end the dashboard with
// the terminal still raw, on the alternate screen and without a cursor.
constexpr std::array kTerminatingSignals{SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                         SIGPIPE, SIGUSR1, SIGALRM};

// The handler can only reach globals.
std::atomic<TerminationHandler> currentHandler{nullptr};

void onTerminatingSignal(int signal) {
  const int savedErrno = errno;
  const TerminationHandler handler = currentHandler.load();
  if (handler != nullptr && handler(signal)) {
    errno = savedErrno;
    return;
  }
  // The signal stays blocked until this handler returns; then, with the default action back,
  // it ends the process and the parent sees the status of that signal.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  raise(signal);
}

}  // namespace

struct TerminationGuard::Previous {
  std::array<bool, kTerminatingSignals.size()> Replaced{};
  std::array<struct sigaction, kTerminatingSignals.size()> Actions{};
};

TerminationGuard::TerminationGuard(TerminationHandler handler)
    : previous_(std::make_unique<Previous>()) {
  currentHandler = handler;
  for (std::size_t i = 0; i < kTerminatingSignals.size(); ++i) {
    struct sigaction& previous = previous_->Actions[i];
    sigaction(kTerminatingSignals[i], nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onTerminatingSignal;
    // Nothing else interrupts the handler while it undoes the terminal's changes.
    sigfillset(&action.sa_mask);
    sigaction(kTerminatingSignals[i], &action, nullptr);
    previous_->Replaced[i] = true;
  }
}

TerminationGuard::~TerminationGuard() {
  for (std::size_t i = 0; i < kTerminatingSignals.size(); ++i) {
    if (previous_->Replaced[i]) sigaction(kTerminatingSignals[i], &previous_->Actions[i], nullptr);
  }
  currentHandler = nullptr;
}

std::string TerminationName(int request) {
  switch (request) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGPIPE:
      return "SIGPIPE";
    case SIGUSR1:
      return "SIGUSR1";
    case SIGALRM:
      return "SIGALRM";
    default:
      return "signal " + std::to_string(request);
  }
}

}  // namespace zelk::platform
