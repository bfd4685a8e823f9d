// The text helpers that every service text passes through before it is shown: UTF-8 repair,
// control-character cleaning, cutting, padding and measuring. The first input byte is the
// width or byte limit (0 to 255, below and beyond most inputs), the rest is the text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/cleaning/sanitize.hpp"
#include "api/cleaning/utf8_repair.hpp"
#include "checks.hpp"
#include "style/width.hpp"
#include "views/format.hpp"
#include "views/text_cut.hpp"

namespace zelk::fuzz {
namespace {

void checkRepair(std::string_view text) {
  const std::string repaired = api::ReplaceInvalidUTF8(text);
  Require(IsValidUTF8(repaired), "repaired text is valid UTF-8");
  Require(!IsValidUTF8(text) || repaired == text, "valid UTF-8 is kept as it is");
}

void checkClean(std::string_view text) {
  const std::string cleaned = api::CleanControls(text);
  Require(HoldsNoControl(cleaned), "cleaned text holds no control character");
  Require(api::ContainsControls(text) == (cleaned != text),
          "ContainsControls tells whether cleaning changes the text");
}

void checkCut(std::string_view text, std::int64_t limit) {
  const std::string_view prefix = views::Utf8Prefix(text, static_cast<std::size_t>(limit));
  Require(prefix.size() <= static_cast<std::size_t>(limit), "a prefix keeps to its limit");
  Require(text.starts_with(prefix), "a prefix is the start of the text");
  Require(!IsValidUTF8(text) || IsValidUTF8(prefix), "a prefix never splits a character");

  const std::string truncated = views::Truncate(text, limit);
  Require(truncated.size() <= static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)) ||
              truncated == text,
          "a truncated text keeps to its limit");
  Require(!IsValidUTF8(text) || IsValidUTF8(truncated), "truncation never splits a character");
  const std::string_view kept = std::string_view(truncated).substr(
      0, truncated.ends_with("...") && truncated != text ? truncated.size() - 3 : truncated.size());
  Require(text.starts_with(kept), "a truncated text starts as the text does");
}

void checkPad(std::string_view text, std::int64_t width) {
  const std::int64_t length = style::VisibleLength(text);
  Require(length >= 0 && static_cast<std::size_t>(length) <= text.size(),
          "the visible length counts at most one per byte");
  Require(style::DisplayWidth(text) >= 0, "a display width is never negative");
  const std::int64_t padded = std::max(length, width);
  const std::string right = style::PadRight(text, width);
  // An escape sequence that the end of the text cut off would swallow the blanks, so padding
  // on the right drops it: what differs from the text starts at an escape and shows nothing.
  const auto kept = std::ranges::mismatch(text, right).in1;
  const std::string_view dropped = text.substr(static_cast<std::size_t>(kept - text.begin()));
  Require(dropped.empty() || (dropped.starts_with('\x1b') && style::VisibleLength(dropped) == 0),
          "padding on the right keeps the text in front, but for an escape cut off at its end");
  Require(std::string_view(right).substr(text.size() - dropped.size()).find_first_not_of(' ') ==
              std::string_view::npos,
          "padding on the right adds only blanks");
  Require(style::VisibleLength(right) == padded, "padding on the right reaches the width");
  const std::string left = style::PadLeft(text, width);
  Require(left.ends_with(text), "padding on the left keeps the text behind");
  Require(style::VisibleLength(left) == padded, "padding on the left reaches the width");
}

}  // namespace
}  // namespace zelk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::fuzz;
  if (size == 0) return 0;
  const std::int64_t limit = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  checkRepair(text);
  checkClean(text);
  checkCut(text, limit);
  checkPad(text, limit);
  return 0;
}
