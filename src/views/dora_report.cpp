/*
 * Renders the delivery metrics as one line each under a title that names the period. Every line
 * has the same shape: a padded label, the value with its counts or duration, then the rating
 * styled by RatingLabel. Values and ratings are taken as received; nothing is rated here.
 */
#include "views/dora_report.hpp"

#include <fmt/format.h>

#include "style/palette.hpp"
#include "style/width.hpp"
#include "views/format.hpp"
#include "views/labels.hpp"

namespace zelk::views {

namespace {

// The longest label used is 22 characters, so 26 leaves a gap after each and starts the values in
// one column.
std::string label(std::string_view text) { return style::PadRight(text, 26); }

}  // namespace

std::string RenderDORA(const domain::DORAMetrics& metrics, bool color) {
  const auto& frequency = metrics.DeploymentFrequency;
  const auto& leadTime = metrics.LeadTime;
  const auto& failureRate = metrics.ChangeFailureRate;
  const auto& recovery = metrics.MTTR;
  std::string out = style::SectionTitle.Render("DORA Metrics", color) +
                    style::Dim.Render(fmt::format("  ({} days)", metrics.PeriodDays), color) +
                    "\n\n";
  out += fmt::format("  {} {:.1f}/day ({} total)  {}\n", label("Deployment Frequency:"),
                     frequency.DeploymentsPerDay, frequency.TotalDeployments,
                     RatingLabel(frequency.Rating, color));
  out += fmt::format("  {} {}  {}\n", label("Lead Time for Changes:"),
                     FormatDurationMs(leadTime.MedianMs), RatingLabel(leadTime.Rating, color));
  // Rate is a fraction, so it is scaled for display: 0.125 prints as "12.5%".
  out += fmt::format("  {} {:.1f}% ({}/{})  {}\n", label("Change Failure Rate:"),
                     failureRate.Rate * 100, failureRate.FailedDeployments,
                     failureRate.TotalDeployments, RatingLabel(failureRate.Rating, color));
  out += fmt::format("  {} {} ({} incidents)  {}\n", label("Mean Time to Recovery:"),
                     FormatDurationMs(recovery.MedianMs), recovery.IncidentCount,
                     RatingLabel(recovery.Rating, color));
  return out;
}

}  // namespace zelk::views
