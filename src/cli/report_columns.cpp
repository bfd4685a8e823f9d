/*
 * Tries the sources of a width in turn; a COLUMNS value that is not usable falls through to the
 * terminal's own.
 */
#include "cli/report_columns.hpp"

#include <charconv>

namespace zelk::cli {

namespace {

std::optional<std::int64_t> positiveNumber(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first non-digit, so "80x" yields 80 and only the comparison of end
  // rejects it.
  if (error != std::errc{} || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::int64_t ReportColumns(bool stdoutIsTerminal, const std::optional<std::string>& columnsVariable,
                           std::optional<int> terminalColumns) {
  if (!stdoutIsTerminal) return 0;
  if (columnsVariable) {
    if (const auto columns = positiveNumber(*columnsVariable)) return *columns;
  }
  return terminalColumns.value_or(0);
}

}  // namespace zelk::cli
