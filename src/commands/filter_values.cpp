/*
 * Checks the two run filters against fixed word lists and returns the complaints as text, leaving
 * it to the caller to show them. A bad value gives a warning rather than an error, and status
 * comes before provider in the result.
 */
#include "commands/filter_values.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <span>

#include "commands/unknown_command.hpp"

namespace zelk::commands {
namespace {

std::string joined(std::span<const std::string_view> words) {
  std::string out;
  for (std::string_view word : words) {
    if (!out.empty()) out += ", ";
    out += word;
  }
  return out;
}

void warnIfUnknown(std::vector<std::string>& warnings, const std::string& value,
                   std::span<const std::string_view> known, std::string_view what,
                   std::string_view whatPlural) {
  // Empty means the filter is not set. The match is exact, so "Success" is warned about although
  // "success" is known.
  if (value.empty() || std::ranges::find(known, value) != known.end()) return;
  warnings.push_back(fmt::format("warning: no run has {} {}; {} are {}", what, Quote(value),
                                 whatPlural, joined(known)));
}

}  // namespace

std::vector<std::string> FilterWarnings(const std::string& status, const std::string& provider) {
  std::vector<std::string> warnings;
  warnIfUnknown(warnings, status, kRunStatuses, "status", "statuses");
  warnIfUnknown(warnings, provider, kProviders, "provider", "providers");
  return warnings;
}

}  // namespace zelk::commands
