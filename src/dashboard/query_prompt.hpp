// The one-line prompt in which the user types the runs table's filter: the table follows
// every key, enter keeps the text, esc drops it.
#pragma once

#include <string>
#include <string_view>

#include "dashboard/model.hpp"

namespace zelk::dashboard {

// A key while the prompt is open: text is typed, backspace takes back one character, enter
// closes the prompt keeping the filter, esc closes it clearing the filter, ctrl+c still
// quits; any other key is ignored, so "q" or "j" are letters of the filter here.
Step QueryPromptKey(const Model& model, const std::string& key);

// Pasted text typed into the open prompt, on one line and with control characters shown in
// caret notation.
Model WithPastedQuery(const Model& model, std::string_view text);

// The prompt line drawn in place of the status bar while the prompt is open.
std::string RenderQueryPrompt(const Model& model);

// "filter: api (12 of 588 runs)": the line above the table while the filter is set.
std::string RenderQueryLine(const Model& model);

}  // namespace zelk::dashboard
