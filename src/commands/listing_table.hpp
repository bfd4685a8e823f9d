// The fixed-width tables of the one-shot listings (connections, repositories): a header line
// rendered bold, underlined, in colour 12, and rows padded by visible length.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zelk::commands {

// Each (width, title) pair padded to the width, joined by one blank; no line break.
std::string RenderTableHeader(const std::vector<std::pair<std::int64_t, std::string>>& cells);

// Each (width, text) pair padded by visible length, so styled cells line up like plain ones;
// a leading blank, cells joined by one blank, and a line break.
std::string RenderTableRow(const std::vector<std::pair<std::int64_t, std::string>>& cells);

}  // namespace zelk::commands
