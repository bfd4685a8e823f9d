// The labels for the service's words: which text each word gets, that colour only styles that
// text, that words with different meanings look different and that words with the same meaning
// look the same. Which colour a meaning gets is the palette's business, not checked here.
#include "views/labels.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "style/cell_reader.hpp"
#include "support/styled_text.hpp"

namespace zelk::views {
namespace {

using zelk::testing::kColor;
using zelk::testing::kNoColor;
using zelk::testing::StripEscapes;

using LabelFn = std::string (*)(const std::string&, bool);

std::string status(const std::string& s, bool color) { return StatusSymbol(s, color); }
std::string provider(const std::string& s, bool color) { return ProviderLabel(s, color); }
std::string rating(const std::string& s, bool color) { return RatingLabel(s, color); }
std::string trend(const std::string& s, bool color) { return TrendSymbol(s, color); }
std::string severity(const std::string& s, bool color) { return SeverityLabel(s, color); }

// The escape sequences of a styled text, without the text: how it looks, whatever it says.
std::string lookOf(const std::string& styled) {
  std::string look;
  style::CellReader reader(styled);
  for (style::Cell cell; reader.Next(cell);) {
    if (cell.IsEscape) look += cell.Bytes;
  }
  return look;
}

struct LabelCase {
  std::string name;
  LabelFn label;
  std::string word;
  std::string text;
  bool styled;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class LabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelTest, WithoutColourIsThePlainText) {
  const LabelCase& c = GetParam();
  EXPECT_EQ(c.label(c.word, kNoColor), c.text);
}

// Colour changes how a label looks, never what it says; words without a look of their own
// stay plain even where colour is on.
TEST_P(LabelTest, WithColourStylesTheSameText) {
  const LabelCase& c = GetParam();
  const std::string colored = c.label(c.word, kColor);
  EXPECT_EQ(StripEscapes(colored), c.text);
  if (c.styled) {
    EXPECT_NE(lookOf(colored), "") << "a known word carries a look";
  } else {
    EXPECT_EQ(colored, c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LabelTest,
    ::testing::Values(LabelCase{"StatusRunning", status, "running", "⟳", true},
                      LabelCase{"StatusSuccess", status, "success", "✓", true},
                      LabelCase{"StatusFailure", status, "failure", "✗", true},
                      LabelCase{"StatusCancelled", status, "cancelled", "⊘", true},
                      LabelCase{"StatusQueued", status, "queued", "⋯", true},
                      LabelCase{"StatusPending", status, "pending", "⋯", true},
                      LabelCase{"StatusEmpty", status, "", "?", true},
                      LabelCase{"StatusCapitalised", status, "Failure", "?", true},
                      LabelCase{"StatusUnforeseen", status, "skipped", "?", true},
                      LabelCase{"ProviderGitHub", provider, "github", "GH", true},
                      LabelCase{"ProviderGitLab", provider, "gitlab", "GL", true},
                      LabelCase{"ProviderBitbucket", provider, "bitbucket", "BB", true},
                      LabelCase{"ProviderJenkins", provider, "jenkins", "JK", true},
                      LabelCase{"ProviderOther", provider, "azure-devops", "azur", false},
                      LabelCase{"ProviderCapitalised", provider, "GitHub", "GitH", false},
                      LabelCase{"ProviderShort", provider, "cc", "cc", false},
                      LabelCase{"ProviderEmpty", provider, "", "", false},
                      LabelCase{"ProviderMultibyte", provider, "büüld", "bü", false},
                      LabelCase{"RatingElite", rating, "elite", "Elite", true},
                      LabelCase{"RatingHigh", rating, "high", "High", true},
                      LabelCase{"RatingMedium", rating, "medium", "Medium", true},
                      LabelCase{"RatingLow", rating, "low", "Low", true},
                      LabelCase{"RatingFast", rating, "fast", "Fast", true},
                      LabelCase{"RatingAcceptable", rating, "acceptable", "OK", true},
                      LabelCase{"RatingSlow", rating, "slow", "Slow", true},
                      LabelCase{"RatingCritical", rating, "critical", "Critical", true},
                      LabelCase{"RatingCapitalised", rating, "Elite", "Elite", false},
                      LabelCase{"RatingEmpty", rating, "", "", false},
                      LabelCase{"TrendImproving", trend, "improving", "↑", true},
                      LabelCase{"TrendDegrading", trend, "degrading", "↓", true},
                      LabelCase{"TrendStable", trend, "stable", "→", true},
                      LabelCase{"TrendEmpty", trend, "", "→", true},
                      LabelCase{"SeverityHigh", severity, "high", "HIGH", true},
                      LabelCase{"SeverityMedium", severity, "medium", "MED ", true},
                      LabelCase{"SeverityLow", severity, "low", "LOW ", true},
                      LabelCase{"SeverityCritical", severity, "critical", "LOW ", true},
                      LabelCase{"SeverityEmpty", severity, "", "LOW ", true}),
    [](const auto& param) { return param.param.name; });

// Words of one kind whose meanings differ: each must look different from the others, so that
// colour tells them apart at a glance even where the texts are alike.
struct DistinctCase {
  std::string name;
  LabelFn label;
  std::vector<std::string> words;
};

void PrintTo(const DistinctCase& c, std::ostream* os) { *os << c.name; }

class DistinctLooksTest : public ::testing::TestWithParam<DistinctCase> {};

TEST_P(DistinctLooksTest, DifferentMeaningsLookDifferent) {
  const DistinctCase& c = GetParam();
  for (std::size_t i = 0; i < c.words.size(); ++i) {
    for (std::size_t j = i + 1; j < c.words.size(); ++j) {
      EXPECT_NE(lookOf(c.label(c.words[i], kColor)), lookOf(c.label(c.words[j], kColor)))
          << c.words[i] << " and " << c.words[j];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DistinctLooksTest,
    ::testing::Values(
        // A running run and a cancelled one share a look: one is on its way, the other will
        // never finish, and their symbols already tell them apart.
        DistinctCase{
            "StatusesWhileRunning", status, {"running", "success", "failure", "queued", "skipped"}},
        DistinctCase{"StatusesOnceSettled",
                     status,
                     {"cancelled", "success", "failure", "queued", "skipped"}},
        DistinctCase{"Providers", provider, {"github", "gitlab", "bitbucket", "jenkins"}},
        DistinctCase{"DeliveryRatings", rating, {"elite", "high", "medium", "low"}},
        DistinctCase{"SpeedRatings", rating, {"fast", "acceptable", "slow", "critical"}},
        DistinctCase{"Trends", trend, {"improving", "degrading", "stable"}},
        DistinctCase{"Severities", severity, {"high", "medium", "low"}}),
    [](const auto& param) { return param.param.name; });

// A word the tables do not know is drawn exactly as the fallback meaning it stands for.
struct AliasCase {
  std::string name;
  LabelFn label;
  std::string word;
  std::string sameAs;
};

void PrintTo(const AliasCase& c, std::ostream* os) { *os << c.name; }

class AliasTest : public ::testing::TestWithParam<AliasCase> {};

TEST_P(AliasTest, LooksExactlyLikeTheWordItMeans) {
  const AliasCase& c = GetParam();
  EXPECT_EQ(c.label(c.word, kColor), c.label(c.sameAs, kColor));
}

INSTANTIATE_TEST_SUITE_P(
    Fallbacks, AliasTest,
    ::testing::Values(AliasCase{"PendingIsQueued", status, "pending", "queued"},
                      AliasCase{"CapitalisedStatusIsUnknown", status, "Failure", "skipped"},
                      AliasCase{"EmptyStatusIsUnknown", status, "", "skipped"},
                      AliasCase{"UnforeseenTrendIsStable", trend, "sideways", "stable"},
                      AliasCase{"EmptyTrendIsStable", trend, "", "stable"},
                      AliasCase{"CriticalSeverityIsLow", severity, "critical", "low"},
                      AliasCase{"EmptySeverityIsLow", severity, "", "low"}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace zelk::views
