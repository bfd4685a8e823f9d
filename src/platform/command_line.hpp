// The program's arguments as UTF-8 text, as the rest of zelk holds text. On Windows they are
// read from the wide command line: the narrow argv that main receives is in the ANSI code page,
// which turns `--repo zoë` into `zo?`, and letters outside that page into question marks.
#pragma once

#include <string>
#include <vector>

namespace zelk::platform {

// The arguments after the program's name.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace zelk::platform
