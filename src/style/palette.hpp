// The program's shared palette: one named style per role that screens and reports draw
// with. Constants built at compile time, so any thread may render with them.
#pragma once

#include "style/style.hpp"

namespace zelk::style {

// Numbers are palette indexes that Render turns into SGR codes: 3 becomes 33, 12 becomes 94, and
// 208 becomes 38;5;208. Running and cancelled share 3, so colour alone does not tell them apart.
inline constexpr Style StatusRunning = Style().Foreground(3);
inline constexpr Style StatusSuccess = Style().Foreground(2);
inline constexpr Style StatusFailure = Style().Foreground(1);
inline constexpr Style StatusCancelled = Style().Foreground(3);
inline constexpr Style StatusQueued = Style().Foreground(6);
inline constexpr Style StatusUnknown = Style().Foreground(8);
// The border needs its own colour, as Render draws it without the text's foreground or bold. The
// box adds a line above and below, even without colour.
inline constexpr Style Header =
    Style().Bold().Foreground(12).Border().BorderForeground(12).Padding(0, 1, 0, 1);
inline constexpr Style Muted = Style().Foreground(8);
inline constexpr Style ErrorText = Style().Bold().Foreground(1);
inline constexpr Style SectionTitle = Style().Bold().Foreground(12);
// The width pads shorter labels to 14 columns so that values line up; a longer label wraps onto
// further lines.
inline constexpr Style DetailLabel = Style().Foreground(8).Width(14);
// Adds no colour or layout, though Render still expands tabs to four spaces.
inline constexpr Style DetailValue = Style();
inline constexpr Style Dim = Style().Foreground(8);
inline constexpr Style ProviderGitHub = Style().Foreground(15);
inline constexpr Style ProviderGitLab = Style().Foreground(208);
inline constexpr Style ProviderBitbucket = Style().Foreground(27);
inline constexpr Style ProviderJenkins = Style().Foreground(1);
inline constexpr Style RatingElite = Style().Bold().Foreground(2);
inline constexpr Style RatingHigh = Style().Foreground(2);
inline constexpr Style RatingMedium = Style().Foreground(3);
inline constexpr Style RatingLow = Style().Foreground(1);
inline constexpr Style SeverityHigh = Style().Bold().Foreground(1);
inline constexpr Style SeverityMedium = Style().Foreground(3);
inline constexpr Style SeverityLow = Style().Foreground(8);

}  // namespace zelk::style
