#include "views/labels.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "style/palette.hpp"
#include "style/styled_text.hpp"

namespace zelk::views {
namespace {

struct LabelCase {
  std::string name;
  std::function<std::string(const std::string&, bool)> label;
  std::string word;
  std::string text;
  std::optional<style::Style> look;  // none: unstyled
};

class LabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelTest, GivesTheTextInItsStyle) {
  const LabelCase& c = GetParam();
  constexpr bool color = true;
  std::string expected = c.look ? c.look->Render(c.text, color) : c.text;
  EXPECT_EQ(c.label(c.word, color), expected);
  if (c.look) {
    EXPECT_NE(expected, c.text) << "styled labels carry escape sequences";
  }
}

std::string status(const std::string& s, bool color) { return StatusSymbol(s, color); }
std::string provider(const std::string& s, bool color) { return ProviderLabel(s, color); }
std::string rating(const std::string& s, bool color) { return RatingLabel(s, color); }
std::string trend(const std::string& s, bool color) { return TrendSymbol(s, color); }
std::string severity(const std::string& s, bool color) { return SeverityLabel(s, color); }

INSTANTIATE_TEST_SUITE_P(
    Table, LabelTest,
    ::testing::Values(
        LabelCase{"StatusRunning", status, "running", "⟳", style::StatusRunning},
        LabelCase{"StatusSuccess", status, "success", "✓", style::StatusSuccess},
        LabelCase{"StatusFailure", status, "failure", "✗", style::StatusFailure},
        LabelCase{"StatusCancelled", status, "cancelled", "⊘", style::StatusCancelled},
        LabelCase{"StatusQueued", status, "queued", "⋯", style::StatusQueued},
        LabelCase{"StatusPending", status, "pending", "⋯", style::StatusQueued},
        LabelCase{"StatusEmpty", status, "", "?", style::StatusUnknown},
        LabelCase{"StatusCapitalised", status, "Failure", "?", style::StatusUnknown},
        LabelCase{"StatusUnforeseen", status, "skipped", "?", style::StatusUnknown},
        LabelCase{"ProviderGitHub", provider, "github", "GH", style::ProviderGitHub},
        LabelCase{"ProviderGitLab", provider, "gitlab", "GL", style::ProviderGitLab},
        LabelCase{"ProviderBitbucket", provider, "bitbucket", "BB", style::ProviderBitbucket},
        LabelCase{"ProviderJenkins", provider, "jenkins", "JK", style::ProviderJenkins},
        LabelCase{"ProviderOther", provider, "azure-devops", "azur", std::nullopt},
        LabelCase{"ProviderCapitalised", provider, "GitHub", "GitH", std::nullopt},
        LabelCase{"ProviderShort", provider, "cc", "cc", std::nullopt},
        LabelCase{"ProviderEmpty", provider, "", "", std::nullopt},
        LabelCase{"ProviderMultibyte", provider, "büüld", "bü", std::nullopt},
        LabelCase{"RatingElite", rating, "elite", "Elite", style::RatingElite},
        LabelCase{"RatingHigh", rating, "high", "High", style::RatingHigh},
        LabelCase{"RatingMedium", rating, "medium", "Medium", style::RatingMedium},
        LabelCase{"RatingLow", rating, "low", "Low", style::RatingLow},
        LabelCase{"RatingFast", rating, "fast", "Fast", style::RatingElite},
        LabelCase{"RatingAcceptable", rating, "acceptable", "OK", style::RatingHigh},
        LabelCase{"RatingSlow", rating, "slow", "Slow", style::RatingMedium},
        LabelCase{"RatingCritical", rating, "critical", "Critical", style::RatingLow},
        LabelCase{"RatingCapitalised", rating, "Elite", "Elite", std::nullopt},
        LabelCase{"RatingEmpty", rating, "", "", std::nullopt},
        LabelCase{"TrendImproving", trend, "improving", "↑", style::StatusSuccess},
        LabelCase{"TrendDegrading", trend, "degrading", "↓", style::StatusFailure},
        LabelCase{"TrendStable", trend, "stable", "→", style::Dim},
        LabelCase{"TrendEmpty", trend, "", "→", style::Dim},
        LabelCase{"SeverityHigh", severity, "high", "HIGH", style::SeverityHigh},
        LabelCase{"SeverityMedium", severity, "medium", "MED ", style::SeverityMedium},
        LabelCase{"SeverityLow", severity, "low", "LOW ", style::SeverityLow},
        LabelCase{"SeverityCritical", severity, "critical", "LOW ", style::SeverityLow},
        LabelCase{"SeverityEmpty", severity, "", "LOW ", style::SeverityLow}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace zelk::views
