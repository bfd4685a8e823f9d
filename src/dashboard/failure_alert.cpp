#include "dashboard/failure_alert.hpp"

#include <optional>
#include <vector>

#include "api/cleaning/sanitize.hpp"
#include "platform/notifier.hpp"
#include "platform/process.hpp"

namespace zelk::dashboard {

namespace {

constexpr char kBell = '\a';
constexpr std::string_view kTitle = "zelk";

}  // namespace

std::string AlertSequence(const std::string& text) {
  const std::string clean = api::CleanControls(text);
  std::string bytes(1, kBell);
  bytes += "\x1b]777;notify;";
  bytes += kTitle;
  bytes += ';';
  bytes += clean;
  bytes += kBell;
  // OSC 9 text that begins with a number and a semicolon is a sub-command in some terminals
  // (a progress bar, a message box); the title in front keeps it plain text.
  bytes += "\x1b]9;";
  bytes += kTitle;
  bytes += ": ";
  bytes += clean;
  bytes += kBell;
  return bytes;
}

void NotifyDesktop(const std::string& text) {
  // Where the system has a desktop notifier; when it is missing the terminal's notification is
  // all.
  if (auto notifier = platform::NotifierCommand(kTitle, api::CleanControls(text))) {
    static_cast<void>(platform::StartDetached(*notifier));
  }
}

term::Cmd AlertNewFailures(const std::string& text) {
  term::Cmd terminal = term::Emit(AlertSequence(text));
  if (!platform::NotifierCommand(kTitle, text)) return terminal;
  // Started off the loop's thread.
  term::Cmd desktop = [text]() -> term::Msg {
    NotifyDesktop(text);
    return {};
  };
  return term::Batch({std::move(terminal), std::move(desktop)});
}

}  // namespace zelk::dashboard
