/*
 * Turns the query values of a metrics request into a MetricsQuery and tests runs against it. Parse
 * checks the period before it splits the lists, and lower-cases the search once so that Covers
 * need only lower the run's name. Covers does not look at PeriodDays.
 */
#include "metrics_query.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/text.hpp"

namespace zelk::mock {

namespace {

std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::string_view item = TrimAsciiSpace(text.substr(0, comma));
    if (!item.empty()) items.emplace_back(item);
    // Without the clamp the last item would remove too much: for "a,b" the second pass has one
    // character left and comma + 1 is 2.
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  return items;
}

bool contains(const std::vector<std::string>& items, std::string_view item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

Result<std::int64_t> ParsePeriodDays(const std::string& text, std::int64_t fallback) {
  if (text.empty()) return fallback;
  std::int64_t days = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
  // from_chars stops at the first character it cannot use, so "30d" parses as 30 and only the end
  // check turns it down.
  if (error != std::errc() || end != text.data() + text.size() || days <= 0) {
    return Fail("periodDays must be a positive whole number of days");
  }
  return days;
}

Result<MetricsQuery> MetricsQuery::Parse(const std::string& periodDays,
                                         const std::string& providers,
                                         const std::string& organisations,
                                         const std::string& repositorySearch) {
  const Result<std::int64_t> days = ParsePeriodDays(periodDays, DefaultMetricsPeriodDays);
  if (!days) return Fail(days.error());
  return MetricsQuery{
      .PeriodDays = *days,
      .Providers = splitList(providers),
      .Organisations = splitList(organisations),
      .RepositorySearch = AsciiLower(repositorySearch),
  };
}

bool MetricsQuery::Covers(const domain::PipelineRun& run) const {
  if (!Providers.empty() && !contains(Providers, run.Provider)) return false;
  if (!Organisations.empty()) {
    // A name without a slash counts whole as its organisation.
    const std::string_view org =
        std::string_view(run.Repository).substr(0, run.Repository.find("/"));
    if (!contains(Organisations, org)) return false;
  }
  return RepositorySearch.empty() ||
         AsciiLower(run.Repository).find(RepositorySearch) != std::string::npos;
}

}  // namespace zelk::mock
