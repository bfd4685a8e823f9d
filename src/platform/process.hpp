// Starting a program that lives on its own (a browser opener, a desktop notifier), tied neither to
// this process nor to its terminal.
#pragma once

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

}  // namespace zelk::platform
