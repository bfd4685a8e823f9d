// Starting other programs: one that lives on its own (a browser opener, a desktop notifier), tied
// neither to this process nor to its terminal, and one whose answer we wait for (git).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace zelk::platform {

// Starts `command` (the program, then its arguments) and returns at once. The program is searched
// in PATH on POSIX and only in the system folder on Windows (a bare name such as "rundll32";
// never the application's or the working folder, where anyone could plant one). The
// program runs detached: in a session of its own (a process group and no console on Windows),
// with its standard streams on the null device and none of our descriptors or handles, so it
// neither writes over a full-screen program nor dies with it; it is never waited for and never
// left as a zombie. Its environment is ours without ZELK_API_KEY, which is nobody else's to read.
// Fails with "<program> not found" or "starting <program>: <reason>".
Result<> StartDetached(const std::vector<std::string>& command);

// What a program that ran to its end wrote on its standard output, and how it ended.
struct ProgramOutput {
  int ExitCode = 0;
  std::string Out;
};

// Runs `command` in the current folder and waits for it to end. The program is found only in
// the folders of PATH that are absolute paths, never in the current folder (a repository can
// hold a planted "git"); its standard input and error are the null device and its environment
// is ours without ZELK_API_KEY. Keeps the first `limit` bytes of its output. Fails with
// "<program> not found" or "running <program>: <reason>".
Result<ProgramOutput> RunForOutput(const std::vector<std::string>& command, std::size_t limit);

}  // namespace zelk::platform
