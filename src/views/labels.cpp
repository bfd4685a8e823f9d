#include "views/labels.hpp"

#include <span>

#include "style/palette.hpp"
#include "views/text_cut.hpp"

namespace zelk::views {

namespace {

struct Label {
  std::string_view word;
  std::string_view text;
  style::Style look;
};

constexpr Label kProviders[] = {
    {"github", "GH", style::ProviderGitHub},
    {"gitlab", "GL", style::ProviderGitLab},
    {"bitbucket", "BB", style::ProviderBitbucket},
    {"jenkins", "JK", style::ProviderJenkins},
};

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

constexpr Label kSeverities[] = {
    {"high", "HIGH", style::SeverityHigh},
    {"medium", "MED ", style::SeverityMedium},
};

const Label* find(std::span<const Label> table, std::string_view word) {
  for (const Label& label : table) {
    if (label.word == word) return &label;
  }
  return nullptr;
}

std::string render(const Label& label, bool color) { return label.look.Render(label.text, color); }

}  // namespace

std::string StatusSymbol(const domain::RunStatus& status, bool color) {
  switch (domain::ClassifyStatus(status)) {
    case domain::StatusClass::Running:
      return style::StatusRunning.Render("⟳", color);
    case domain::StatusClass::Success:
      return style::StatusSuccess.Render("✓", color);
    case domain::StatusClass::Failure:
      return style::StatusFailure.Render("✗", color);
    case domain::StatusClass::Cancelled:
      return style::StatusCancelled.Render("⊘", color);
    case domain::StatusClass::Queued:
      return style::StatusQueued.Render("⋯", color);
    case domain::StatusClass::Other:
      break;
  }
  return style::StatusUnknown.Render("?", color);
}

std::string ProviderLabel(std::string_view provider, bool color) {
  const Label* label = find(kProviders, provider);
  return label ? render(*label, color) : std::string(Utf8Prefix(provider, 4));
}

std::string RatingLabel(std::string_view rating, bool color) {
  const Label* label = find(kRatings, rating);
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
