// The width one-shot reports are fitted to: only a terminal has one, and COLUMNS, as in other
// command-line programs, says it for a terminal that is not asked (or answers wrongly).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelk::cli {

// 0 (no limit) unless standard output is a terminal; then COLUMNS when it is a positive whole
// number, else the terminal's own width, else 0.
std::int64_t ReportColumns(bool stdoutIsTerminal, const std::optional<std::string>& columnsVariable,
                           std::optional<int> terminalColumns);

}  // namespace zelk::cli
