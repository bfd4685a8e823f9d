// Letter case of ASCII texts, for header names and case-blind searches.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace zelk::mock {

inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace zelk::mock
