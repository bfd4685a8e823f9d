#include "dashboard/failure_alert.hpp"

#include "api/sanitize.hpp"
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

term::Cmd AlertNewFailures(const std::string& text) {
  // notify-send, where it is installed, reaches desktops whose terminal shows no notifications.
  // It is started off the loop's thread; when it is missing the terminal's notification is all.
  // "--" ends its options, so a text that begins with "-" is shown rather than read as one.
  term::Cmd desktop = [text = api::CleanControls(text)]() -> term::Msg {
    static_cast<void>(platform::StartDetached({"notify-send", "--", std::string(kTitle), text}));
    return {};
  };
  return term::Batch({term::Emit(AlertSequence(text)), std::move(desktop)});
}

}  // namespace zelk::dashboard
