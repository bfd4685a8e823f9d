// Coloured symbols and short labels for the words the service sends: run statuses,
// providers, ratings, trends and suggestion severities. Words are compared exactly; a word
// outside a table gets that table's fallback.
#pragma once

#include <string>
#include <string_view>

#include "domain/run.hpp"

namespace zelk::views {

// "⟳" running, "✓" success, "✗" failure, "⊘" cancelled, "⋯" queued/pending, else "?".
std::string StatusSymbol(std::string_view status, bool color);
// "GH", "GL", "BB", "JK" for the four providers; any other name its first 4 bytes, unstyled.
std::string ProviderLabel(std::string_view provider, bool color);
// The same two as views of texts styled once, for tables that draw them on every row. An
// unknown provider's label is a view into `provider`.
std::string_view StatusSymbolView(std::string_view status, bool color);
std::string_view ProviderLabelView(std::string_view provider, bool color);
// "Elite", "High", "Medium", "Low", "Fast", "OK", "Slow", "Critical"; other words unchanged.
std::string RatingLabel(std::string_view rating, bool color);
// "↑" improving, "↓" degrading, "→" for anything else.
std::string TrendSymbol(std::string_view trend, bool color);
// Four characters: "HIGH", "MED " or "LOW " (the fallback).
std::string SeverityLabel(std::string_view severity, bool color);

}  // namespace zelk::views
