/*
 * Appends the texts of ended runs to one buffer and finds each again by the offset and length
 * stored at its run index.
 */
#include "ended_runs.hpp"

namespace zelk::mock {

std::optional<Millis> EndedRuns::EndedAt(std::size_t index, Millis now) const {
  if (index >= entries_.size()) return std::nullopt;
  const std::optional<Millis> ended = entries_[index].EndedAt;
  if (!ended || *ended > now) return std::nullopt;
  return ended;
}

std::string_view EndedRuns::Text(std::size_t index) const {
  const Entry& entry = entries_.at(index);
  return std::string_view(texts_).substr(entry.Offset, entry.Length);
}

void EndedRuns::Remember(std::size_t index, Millis endedAt, std::string_view text) {
  // Indexes skipped over get entries without an end time, which EndedAt reports as not remembered.
  if (index >= entries_.size()) entries_.resize(index + 1);
  Entry& entry = entries_[index];
  if (entry.EndedAt) return;
  entry = {.EndedAt = endedAt, .Offset = texts_.size(), .Length = text.size()};
  texts_ += text;
}

}  // namespace zelk::mock
