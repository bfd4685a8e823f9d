// The zelk entry point: builds the command tree, runs it over the arguments, prints the one
// error line and decides the exit status.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <thread>

#include "cli/exit_kinds.hpp"
#include "cli/io.hpp"
#include "cli/pager_command.hpp"
#include "cli/report_columns.hpp"
#include "commands/desktop_start.hpp"
#include "commands/failure_recording_buffer.hpp"
#include "commands/root.hpp"
#include "platform/command_line.hpp"
#include "platform/console_output.hpp"
#include "platform/desktop_start.hpp"
#include "platform/environment.hpp"
#include "platform/pager.hpp"
#include "platform/terminal.hpp"
#include "style/color.hpp"

#ifndef ZELK_VERSION
#error "ZELK_VERSION must be defined by the build"
#endif

namespace {

// Ends the process without running exit handlers: after the dashboard quits, a worker thread
// may still be inside a request, and handlers that tear down the TLS library's state under
// it could crash a program that has already done its work. Both streams are flushed first.
[[noreturn]] void finish(int status) {
  std::cout.flush();
  std::cerr.flush();
  zelk::platform::RestoreConsoleOutput();
  std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  zelk::commands::FailureRecordingBuffer stdoutBuffer(*std::cout.rdbuf());
  std::ostream out(&stdoutBuffer);
  const bool escapeSequences = zelk::platform::PrepareConsoleOutput();
  if (zelk::commands::RefuseDesktopStart(
          std::cout,
          {.StartedFromDesktop = zelk::platform::StartedFromDesktop,
           .Wait = [](std::chrono::seconds time) { std::this_thread::sleep_for(time); }})) {
    finish(1);
  }
  zelk::cli::IO io{
      .In = std::cin,
      .Out = out,
      .Err = std::cerr,
      .StdinIsTerminal = zelk::platform::IsTerminal(zelk::platform::kStandardInput),
      .StdoutIsTerminal = zelk::platform::IsTerminal(zelk::platform::kStandardOutput),
  };
  io.Color = zelk::style::DecideColor(io.StdoutIsTerminal && escapeSequences, std::getenv);
  const auto terminalSize = zelk::platform::TerminalSizeOf(zelk::platform::kStandardOutput);
  io.Columns = zelk::cli::ReportColumns(
      io.StdoutIsTerminal, zelk::platform::EnvironmentValue("COLUMNS"),
      terminalSize ? std::optional<int>(terminalSize->Columns) : std::nullopt);
  if (io.StdoutIsTerminal && terminalSize) {
    io.Rows = terminalSize->Rows;
    io.Pager = zelk::cli::PagerCommand(zelk::platform::EnvironmentEntry("ZELK_PAGER"),
                                       zelk::platform::EnvironmentValue("PAGER"),
                                       zelk::platform::PagerOnPath("less"));
  }

  const zelk::cli::Args args = zelk::platform::CommandLineArguments(argc, argv);
  auto result =
      zelk::commands::Execute(zelk::commands::NewRootCmdFor(args, ZELK_VERSION), args, io);
  out.flush();
  if (!result) {
    // ctrl+c while watching: the user knows why it stopped, and 130 is what shells report
    // for an interrupted command.
    if (result.error().As<zelk::cli::Interrupted>() != nullptr) finish(130);
    std::cerr << result.error().Text() << "\n";
    finish(result.error().As<zelk::cli::TimedOut>() != nullptr ? 124 : 1);
  }
  // A report that never reached its destination (a full disk, a closed pipe) is a failure.
  if (!out.good()) {
    std::cerr << "writing output: " << stdoutBuffer.FailureReason() << "\n";
    finish(1);
  }
  finish(0);
}
