// What "zelk run --watch" shows while it waits: on a terminal the run's detail redrawn in place
// with a line saying how to stop (and why the last fetch failed, if it did); elsewhere one
// line per change of the run's or a job's status, and failed fetches as warnings.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "commands/in_place_frame.hpp"
#include "core/error.hpp"
#include "domain/run.hpp"

namespace zelk::commands {

class WatchView {
 public:
  // `interval` as the user reads it ("3s"). Change lines go to `progress`, warnings to `err`.
  WatchView(std::ostream& progress, std::ostream& err, bool redraw, bool color,
            std::string interval);
  WatchView(const WatchView&) = delete;
  WatchView& operator=(const WatchView&) = delete;

  void Fetched(const domain::PipelineRun* previous, const domain::PipelineRun& run);
  void Failed(const std::string& id, const domain::PipelineRun* last, const Error& error);
  // Leaves the place of the last frame empty for the final report.
  void Clear();

 private:
  std::string hint(std::string_view id) const;

  std::ostream& progress_;
  std::ostream& err_;
  bool color_;
  std::string interval_;
  // Set when the detail is redrawn in place.
  std::optional<InPlaceFrame> frame_;
};

}  // namespace zelk::commands
