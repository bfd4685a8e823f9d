#include "dashboard/query_prompt.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "api/cleaning/sanitize.hpp"
#include "core/text.hpp"
#include "style/style.hpp"

namespace zelk::dashboard {

namespace {

bool isContinuationByte(char c) { return IsUtf8Continuation(static_cast<unsigned char>(c)); }

// A key that stands for one typed character: one code point, and not a control character
// that the prompt would hand to the terminal. Named keys ("enter", "ctrl+a", "alt+x") are
// longer than one code point.
bool isTypedCharacter(std::string_view key) {
  if (key.empty() || api::ContainsControls(key)) return false;
  for (std::size_t i = 1; i < key.size(); ++i) {
    if (!isContinuationByte(key[i])) return false;
  }
  return true;
}

Model withQuery(const Model& model, std::string query) {
  Model next = model;
  next.query = std::move(query);
  return WithVisibleRuns(std::move(next), model.visibleRuns);
}

std::string withoutLastCharacter(std::string text) {
  while (!text.empty() && isContinuationByte(text.back())) text.pop_back();
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace

Step QueryPromptKey(const Model& model, const std::string& key) {
  if (key == "ctrl+c") return {model, term::Quit()};
  if (key == "enter" || key == "esc") {
    Model closed = model;
    closed.queryPromptOpen = false;
    if (key == "esc") closed.query.clear();
    // Closed with no query, the list is searched no more: selecting again lets go of the
    // folded copy of every run's texts, which would otherwise stay until the next fetch.
    if (closed.query.empty()) closed = WithVisibleRuns(std::move(closed), model.visibleRuns);
    return {std::move(closed), term::Cmd{}};
  }
  if (key == "backspace") return {withQuery(model, withoutLastCharacter(model.query)), term::Cmd{}};
  if (isTypedCharacter(key)) return {withQuery(model, model.query + key), term::Cmd{}};
  return {model, {}};
}

Model WithPastedQuery(const Model& model, std::string_view text) {
  // The prompt is one line: line breaks and tabs become blanks.
  std::string pasted = api::CleanControls(text);
  std::replace_if(
      pasted.begin(), pasted.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
  return withQuery(model, model.query + pasted);
}

std::string RenderQueryPrompt(const Model& model) {
  // The terminal's cursor stays hidden while the dashboard runs, so the prompt draws its own.
  return "/" + model.query + style::Reversed(" ");
}

std::string RenderQueryLine(const Model& model) {
  return fmt::format("filter: {} ({} of {} runs)", model.query, model.visibleRuns->size(),
                     model.runsBeforeQuery);
}

}  // namespace zelk::dashboard
