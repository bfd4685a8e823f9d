// A pager that a long report is handed to on a terminal: a program reading our text on its
// standard input and drawing it on the terminal, which it shares with us.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace zelk::platform {

// Whether `program` would be found to be started as a pager.
bool PagerOnPath(const std::string& program);

class Pager {
 public:
  // Starts `command` (the program, searched in PATH, then its arguments; on Windows only in
  // PATH's absolute folders, never the application's or the working folder) with its standard
  // input on a pipe from us and its output and error on ours; its environment is ours
  // without ZELK_API_KEY. Fails with "<program> not found" or "starting <program>: <reason>".
  static Result<std::unique_ptr<Pager>> Start(const std::vector<std::string>& command);

  virtual ~Pager() = default;
  // Hands text to the pager; false once it no longer reads (the user quit it early), after
  // which the rest may be dropped.
  virtual bool Write(std::string_view text) = 0;
  // Ends its input and waits until the user leaves it; the terminal's interrupt key meanwhile
  // is the pager's, not ours.
  virtual void Wait() = 0;
};

}  // namespace zelk::platform
