// The help that "?" draws in place of a screen: the keys of that screen, then the keys that
// work everywhere, from the keymap.
#pragma once

#include <string>

#include "dashboard/model.hpp"

namespace zelk::dashboard {

std::string RenderHelp(ViewMode view, bool color);

}  // namespace zelk::dashboard
