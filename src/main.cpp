// The zelk entry point: builds the command tree, runs it over the arguments, prints the one
// error line and decides the exit status.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "api/client.hpp"
#include "commands/io.hpp"
#include "commands/root.hpp"
#include "platform/terminal.hpp"
#include "style/color.hpp"

#ifndef ZELK_VERSION
#error "ZELK_VERSION must be defined by the build"
#endif

int main(int argc, char** argv) {
  zelk::commands::IO io{
      .In = std::cin,
      .Out = std::cout,
      .Err = std::cerr,
      .StdinIsTerminal = zelk::platform::IsTerminal(STDIN_FILENO),
      .StdoutIsTerminal = zelk::platform::IsTerminal(STDOUT_FILENO),
  };
  zelk::style::SetColorEnabled(zelk::style::DecideColor(io.StdoutIsTerminal, std::getenv));
  zelk::api::GlobalInit();

  const zelk::commands::Args args(argv + 1, argv + argc);
  auto result = zelk::commands::Execute(zelk::commands::NewRootCmd(ZELK_VERSION), args, io);
  errno = 0;
  std::cout.flush();
  if (!result) {
    std::cerr << result.error().Text() << "\n";
    return 1;
  }
  // A report that never reached its destination (a full disk, a closed pipe) is a failure.
  if (!std::cout.good()) {
    std::cerr << "writing output: " << (errno != 0 ? std::strerror(errno) : "failed") << "\n";
    return 1;
  }
  return 0;
}
