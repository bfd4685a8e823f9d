#include "views/dora_report.hpp"

#include <fmt/format.h>

#include "style/palette.hpp"
#include "style/width.hpp"
#include "views/format.hpp"
#include "views/labels.hpp"

namespace zelk::views {

namespace {

std::string label(std::string_view text) { return style::PadRight(text, 26); }

}  // namespace

std::string RenderDORA(const domain::DORAMetrics& metrics) {
  const auto& frequency = metrics.DeploymentFrequency;
  const auto& leadTime = metrics.LeadTime;
  const auto& failureRate = metrics.ChangeFailureRate;
  const auto& recovery = metrics.MTTR;
  std::string out = style::SectionTitle.Render("DORA Metrics") +
                    style::Dim.Render(fmt::format("  ({} days)", metrics.PeriodDays)) + "\n\n";
  out += fmt::format("  {} {:.1f}/day ({} total)  {}\n", label("Deployment Frequency:"),
                     frequency.DeploymentsPerDay, frequency.TotalDeployments,
                     RatingLabel(frequency.Rating));
  out += fmt::format("  {} {}  {}\n", label("Lead Time for Changes:"),
                     FormatDurationMs(leadTime.MedianMs), RatingLabel(leadTime.Rating));
  out += fmt::format("  {} {:.1f}% ({}/{})  {}\n", label("Change Failure Rate:"),
                     failureRate.Rate * 100, failureRate.FailedDeployments,
                     failureRate.TotalDeployments, RatingLabel(failureRate.Rating));
  out += fmt::format("  {} {} ({} incidents)  {}\n", label("Mean Time to Recovery:"),
                     FormatDurationMs(recovery.MedianMs), recovery.IncidentCount,
                     RatingLabel(recovery.Rating));
  return out;
}

}  // namespace zelk::views
