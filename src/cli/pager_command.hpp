// Which pager a long report on a terminal goes through, as git chooses one: ZELK_PAGER, else
// PAGER, else "less -FRX" (which quits at once when the report fits the window, keeps colour
// and leaves the report on screen) when less is on the path.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelk::cli {

// The program and its arguments, split at blanks (no shell is involved, so no quoting);
// nothing when paging is off: ZELK_PAGER set but empty or "cat", or no pager at all.
// `zelkPager` and `pager` are the variables' values, nothing when unset.
std::optional<std::vector<std::string>> PagerCommand(const std::optional<std::string>& zelkPager,
                                                     const std::optional<std::string>& pager,
                                                     bool lessOnPath);

}  // namespace zelk::cli
