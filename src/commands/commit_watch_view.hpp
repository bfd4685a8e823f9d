// What "zelk watch" shows while it waits: on a terminal a compact table of the commit's runs
// redrawn in place, with a line saying how to stop (and why the last poll failed, if it
// did); elsewhere one line per change of a run's status, and failed polls as warnings.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commands/in_place_frame.hpp"
#include "core/error.hpp"
#include "domain/run.hpp"

namespace zelk::commands {

// A run that appeared (`Before` empty) or whose status changed since the previous poll.
struct StatusChange {
  std::size_t Index = 0;  // into the watched runs
  std::string Before;
};

struct CommitWatchLook {
  // The first 7 characters of the commit, as the texts name it.
  std::string ShortSha;
  // As the user reads it ("5s").
  std::string Interval;
  // Redraw the table in place (a terminal that receives the report) instead of writing lines.
  bool Redraw = false;
  bool Color = false;
  // The terminal's columns and rows that the redrawn table is fitted to; 0 for no limit.
  std::int64_t Width = 0;
  std::int64_t Height = 0;
};

class CommitWatchView {
 public:
  // Change lines go to `progress`, warnings to `err`.
  CommitWatchView(std::ostream& progress, std::ostream& err, CommitWatchLook look);

  // Warnings about the filters (a provider no run has), written once in a pipe and kept at
  // the top of the table on a terminal, where a line of its own would break the redraw.
  void Warn(std::vector<std::string> warnings);
  void Polled(const std::vector<domain::PipelineRun>& runs,
              const std::vector<StatusChange>& changes);
  void Failed(const std::vector<domain::PipelineRun>& runs, const Error& error,
              const std::string& retryIn);
  // Leaves the last table on a terminal, without the line about stopping, as the report.
  void Finish(const std::vector<domain::PipelineRun>& runs);

 private:
  std::string body(const std::vector<domain::PipelineRun>& runs) const;
  std::string hint() const;

  std::ostream& progress_;
  std::ostream& err_;
  CommitWatchLook look_;
  bool toldWaiting_ = false;
  std::vector<std::string> warnings_;
  // Set when the table is redrawn in place.
  std::optional<InPlaceFrame> frame_;
};

}  // namespace zelk::commands
