/*
 * Turns service words into styled symbols and short texts. Ratings, trends and severities are
 * looked up in constant tables and rendered on each call. Statuses and providers, drawn far more
 * often, are rendered once on first use into static lists, and later calls hand out views into
 * those. The string-returning forms of these two copy the view.
 */
#include "views/labels.hpp"

#include <iterator>
#include <span>
#include <vector>

#include "domain/provider.hpp"
#include "style/palette.hpp"
#include "views/text_cut.hpp"

namespace zelk::views {

namespace {

struct Label {
  std::string_view word;
  std::string_view text;
  style::Style look;
};

// The position of an entry matters: ProviderLabelView uses it as the index into its list of styled
// labels.
constexpr Label kProviderLabels[] = {
    {domain::kGitHub, "GH", style::ProviderGitHub},
    {domain::kGitLab, "GL", style::ProviderGitLab},
    {domain::kBitbucket, "BB", style::ProviderBitbucket},
    {domain::kJenkins, "JK", style::ProviderJenkins},
};

// Two sets of words share the four looks, so "fast" is coloured like "elite" and "critical" like
// "low".
constexpr Label kRatings[] = {
    {"elite", "Elite", style::RatingElite},    {"high", "High", style::RatingHigh},
    {"medium", "Medium", style::RatingMedium}, {"low", "Low", style::RatingLow},
    {"fast", "Fast", style::RatingElite},      {"acceptable", "OK", style::RatingHigh},
    {"slow", "Slow", style::RatingMedium},     {"critical", "Critical", style::RatingLow},
};

constexpr Label kTrends[] = {
    {"improving", "↑", style::StatusSuccess},
    {"degrading", "↓", style::StatusFailure},
};

// "MED " carries a trailing blank so that every severity takes four columns.
constexpr Label kSeverities[] = {
    {"high", "HIGH", style::SeverityHigh},
    {"medium", "MED ", style::SeverityMedium},
};

// Returns a pointer into the table itself, so a caller can derive the entry's index from it; null
// leaves the fallback to the caller.
const Label* find(std::span<const Label> table, std::string_view word) {
  for (const Label& label : table) {
    if (label.word == word) return &label;
  }
  return nullptr;
}

std::string render(const Label& label, bool color) { return label.look.Render(label.text, color); }

// A label styled once with colour (for a dark and for a light background) and once without.
struct StyledLabel {
  std::string colored;
  std::string coloredOnLight;
  std::string plain;

  // The view points into this object, so the label must outlive it. The background is read on each
  // call, which lets a change of background take effect without styling anything again.
  std::string_view In(bool color) const {
    if (!color) return plain;
    return style::CurrentBackground() == style::Background::Light ? coloredOnLight : colored;
  }
};

StyledLabel styleOnce(std::string_view text, style::Style look) {
  return {.colored = look.Render(text, true, style::Background::Dark),
          .coloredOnLight = look.Render(text, true, style::Background::Light),
          .plain = look.Render(text, false)};
}

// Other leaves the switch and shares the final return with any value outside the enumeration.
StyledLabel statusSymbolOf(domain::StatusClass status) {
  switch (status) {
    case domain::StatusClass::Running:
      return styleOnce("⟳", style::StatusRunning);
    case domain::StatusClass::Success:
      return styleOnce("✓", style::StatusSuccess);
    case domain::StatusClass::Failure:
      return styleOnce("✗", style::StatusFailure);
    case domain::StatusClass::Cancelled:
      return styleOnce("⊘", style::StatusCancelled);
    case domain::StatusClass::Queued:
      return styleOnce("⋯", style::StatusQueued);
    case domain::StatusClass::Other:
      break;
  }
  return styleOnce("?", style::StatusUnknown);
}

}  // namespace

std::string StatusSymbol(std::string_view status, bool color) {
  return std::string(StatusSymbolView(status, color));
}

std::string ProviderLabel(std::string_view provider, bool color) {
  return std::string(ProviderLabelView(provider, color));
}

std::string_view StatusSymbolView(std::string_view status, bool color) {
  // Built by the first call and never changed afterwards, so views into it stay valid for later
  // calls.
  static const std::vector<StyledLabel> symbols = [] {
    std::vector<StyledLabel> all;
    // Every class in order, from the first to Other, the last.
    for (int each = 0; each <= static_cast<int>(domain::StatusClass::Other); ++each) {
      // Each symbol lands at the index equal to its class's value, which the lookup below relies
      // on. A class placed after Other would get no entry and index past the end.
      all.push_back(statusSymbolOf(static_cast<domain::StatusClass>(each)));
    }
    return all;
  }();
  return symbols[static_cast<std::size_t>(domain::ClassifyStatus(status))].In(color);
}

std::string_view ProviderLabelView(std::string_view provider, bool color) {
  static const std::vector<StyledLabel> labels = [] {
    std::vector<StyledLabel> all;
    for (const Label& label : kProviderLabels) all.push_back(styleOnce(label.text, label.look));
    return all;
  }();
  const Label* label = find(kProviderLabels, provider);
  // The pointer's distance from the table's start is the index: the GitLab entry is second, so it
  // gives labels[1]. For an unknown provider the view lasts only as long as the caller's own text.
  return label ? labels[static_cast<std::size_t>(label - std::begin(kProviderLabels))].In(color)
               : Utf8Prefix(provider, 4);
}

std::string RatingLabel(std::string_view rating, bool color) {
  const Label* label = find(kRatings, rating);
  // An unknown rating comes back unstyled even when colour is on.
  return label ? render(*label, color) : std::string(rating);
}

std::string TrendSymbol(std::string_view trend, bool color) {
  const Label* label = find(kTrends, trend);
  return label ? render(*label, color) : style::Dim.Render("→", color);
}

std::string SeverityLabel(std::string_view severity, bool color) {
  const Label* label = find(kSeverities, severity);
  return label ? render(*label, color) : style::SeverityLow.Render("LOW ", color);
}

}  // namespace zelk::views
