// What a key does: the prompt takes every key while it is open; otherwise the keymap decides,
// on the help while it is shown, else on the current screen.
#include <utility>

#include "dashboard/keymap.hpp"
#include "dashboard/model.hpp"
#include "dashboard/query_prompt.hpp"

namespace zelk::dashboard {

Step Model::handleKey(const std::string& key, TimePoint now) const {
  Model seen = *this;
  seen.unseenFailures = 0;
  if (queryPromptOpen) return QueryPromptKey(seen, key);
  if (const KeyAction action = FindAction(key, ScreenOf(currentView, helpShown))) {
    return action(seen, now);
  }
  return {std::move(seen), term::Cmd{}};
}

}  // namespace zelk::dashboard
