// Where a command reads and writes: the process's standard streams in main, string streams
// in tests. Command actions never touch std::cin/std::cout directly.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zelk::cli {

struct IO {
  std::istream& In;
  std::ostream& Out;
  std::ostream& Err;
  // Whether the process's standard input / output are terminals (measured once by main;
  // false for string streams). Login hides the typed key only on a terminal.
  bool StdinIsTerminal = false;
  bool StdoutIsTerminal = false;
  // Whether what goes to Out is coloured: decided once for that stream (by main from the
  // terminal and the environment, see style::DecideColor), so a test chooses it per run.
  bool Color = false;
  // The width, in columns, that reports on Out are fitted to: the terminal's (see
  // ReportColumns); 0 where nothing limits them (a pipe, a file, a test's string stream), so
  // they keep their full layout.
  std::int64_t Columns = 0;
  // The terminal's height in rows, 0 elsewhere: a report taller than it goes through Pager,
  // the pager chosen for this terminal (see PagerCommand), when there is one.
  std::int64_t Rows = 0;
  std::optional<std::vector<std::string>> Pager;
};

}  // namespace zelk::cli
