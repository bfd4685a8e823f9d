#include "dashboard/failure_alert.hpp"

#include "api/sanitize.hpp"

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

term::Cmd AlertNewFailures(const std::string& text) { return term::Emit(AlertSequence(text)); }

}  // namespace zelk::dashboard
