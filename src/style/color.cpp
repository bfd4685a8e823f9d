#include "style/color.hpp"

#include <string_view>

namespace zelk::style {

namespace {

// An unset variable reads as the empty text, which every rule treats like "unset".
std::string_view lookup(const std::function<const char*(const char*)>& getenv, const char* name) {
  const char* value = getenv(name);
  return value == nullptr ? std::string_view{} : std::string_view{value};
}

}  // namespace

bool DecideColor(bool stdoutIsTerminal, const std::function<const char*(const char*)>& getenv) {
  if (!lookup(getenv, "NO_COLOR").empty()) return false;
  std::string_view force = lookup(getenv, "CLICOLOR_FORCE");
  if (!force.empty() && force != "0") return true;
  if (!stdoutIsTerminal) return false;
  return lookup(getenv, "CLICOLOR") != "0" && lookup(getenv, "TERM") != "dumb";
}

}  // namespace zelk::style
