#include "wire/json_writer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace zelk::wire {

namespace {

// The bytes JSON does not allow inside a string as they are; and DEL and the lead byte of the
// C1 controls, which JSON allows but a terminal showing the document could act on (the texts
// are the service's own, as it sent them).
constexpr auto needsEscape = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = true;
  table['\\'] = true;
  table[0x7F] = true;
  table[0xC2] = true;
  return table;
}();

constexpr unsigned char kC1Lead = 0xC2;

bool isC1Second(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

// Whether any of the eight bytes of `word` may need escaping: below 0x20, a quote, a
// backslash, or DEL and above (DEL itself, and the lead byte of a C1 control, among the rest
// of UTF-8). Texts of the service are nearly all plain ASCII, so they are passed over eight
// bytes at a time.
bool wordNeedsEscape(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highBits = 0x8080808080808080;
  const auto hasZeroByte = [](std::uint64_t w) { return (w - ones) & ~w & highBits; };
  const std::uint64_t below0x20 = (word - ones * 0x20) & ~word & highBits;
  // Adding 1 carries a 0x7F into the high bit; bytes of 0x80 and above have it already.
  const std::uint64_t atOrAbove0x7F = ((word + ones) | word) & highBits;
  return (below0x20 | atOrAbove0x7F | hasZeroByte(word ^ (ones * '"')) |
          hasZeroByte(word ^ (ones * '\\'))) != 0;
}

// The offset of the first byte of `text` from `from` on that may need escaping: at most
// eight bytes before the first that does.
std::size_t skipPlainWords(std::string_view text, std::size_t from) {
  for (; from + 8 <= text.size(); from += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + from, sizeof word);
    if (wordNeedsEscape(word)) break;
  }
  return from;
}

constexpr std::size_t kIndentWidth = 2;

// A piece handed to the sink: large enough that the sink's calls cost nothing beside the
// writing, small enough to stay in the processor's cache.
constexpr std::size_t kPieceBytes = std::size_t{64} * 1024;

}  // namespace

JsonWriter::JsonWriter(std::size_t expectedSize, JsonLayout layout) : layout_(layout) {
  out_.reserve(expectedSize);
}

JsonWriter::JsonWriter(Sink sink, JsonLayout layout) : sink_(std::move(sink)), layout_(layout) {
  // Room for a full piece and the record that takes it past its size.
  out_.reserve(2 * kPieceBytes);
}

void JsonWriter::Finish() {
  if (sink_ && !out_.empty()) sink_(out_);
  out_.clear();
}

void JsonWriter::newLine(std::size_t depth) {
  if (layout_ == JsonLayout::Compact) return;
  out_ += '\n';
  out_.append(depth * kIndentWidth, ' ');
}

// In an object the comma belongs before the key, so the value after a key only clears the flag.
// For members a and b, Key("b") finds the entry set by "a" and writes the comma, then the value of
// b adds none. At the top level the stack is empty and nothing is written.
void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!hasValue_.empty()) {
    if (hasValue_.back()) out_ += ',';
    hasValue_.back() = 1;
    newLine(hasValue_.size());
  }
}

void JsonWriter::closeContainer(char bracket) {
  // An empty container stays on one line: [] and {}.
  if (hasValue_.back()) newLine(hasValue_.size() - 1);
  out_ += bracket;
  hasValue_.pop_back();
  // Each record ends in a bracket: a piece is handed over between records. While a selected
  // member is captured, `out_` is that member's slot, not the document: it waits for the
  // record's own bracket.
  if (sink_ && !inCapture_ && out_.size() >= kPieceBytes) {
    sink_(out_);
    out_.clear();
  }
}

JsonWriter& JsonWriter::BeginObject() {
  beforeValue();
  out_ += '{';
  hasValue_.push_back(0);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  if (atSelectedDepth()) {
    endCapture();
    writeSelectedMembers();
    firstRecordDone_ = true;
  }
  closeContainer('}');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  beforeValue();
  out_ += '[';
  hasValue_.push_back(0);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  closeContainer(']');
  return *this;
}

void JsonWriter::writeKey(std::string_view name) {
  beforeValue();
  // Member names are the program's own plain words: nothing to escape.
  out_ += '"';
  out_ += name;
  out_ += layout_ == JsonLayout::Compact ? "\":" : "\": ";
  afterKey_ = true;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  if (!atSelectedDepth()) {
    writeKey(name);
    return *this;
  }
  endCapture();
  if (!firstRecordDone_) firstRecordMembers_.emplace_back(name);
  const auto found = std::ranges::find(selected_, name);
  capturing_ = static_cast<std::size_t>(found - selected_.begin());
  inCapture_ = true;
  held_.swap(out_);
  out_.swap(slots_[capturing_]);
  out_.clear();
  // The key is written when the object ends; the value follows it with no comma of its own.
  afterKey_ = true;
  return *this;
}

void JsonWriter::SelectMembers(std::vector<std::string> names, std::size_t depth) {
  selected_ = std::move(names);
  selectedDepth_ = depth;
  slots_.assign(selected_.size() + 1, std::string());
  filled_.assign(selected_.size(), 0);
}

bool JsonWriter::atSelectedDepth() const {
  return selectedDepth_ != 0 && hasValue_.size() == selectedDepth_;
}

void JsonWriter::endCapture() {
  if (!inCapture_) return;
  slots_[capturing_].swap(out_);
  out_.swap(held_);
  if (capturing_ < filled_.size()) filled_[capturing_] = 1;
  inCapture_ = false;
}

void JsonWriter::writeSelectedMembers() {
  for (std::size_t i = 0; i < selected_.size(); ++i) {
    if (!filled_[i]) continue;
    writeKey(selected_[i]);
    out_ += slots_[i];
    afterKey_ = false;
    filled_[i] = 0;
  }
}

JsonWriter& JsonWriter::String(std::string_view text) {
  beforeValue();
  out_ += '"';
  std::size_t plainFrom = 0;
  for (std::size_t i = skipPlainWords(text, 0); i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needsEscape[c]) continue;
    if (c == kC1Lead) {
      // U+0080 to U+00BF: only the first 32, the C1 controls, are escaped.
      if (i + 1 == text.size() || !isC1Second(static_cast<unsigned char>(text[i + 1]))) continue;
      out_.append(text, plainFrom, i - plainFrom);
      fmt::format_to(std::back_inserter(out_), "\\u{:04x}", static_cast<unsigned char>(text[++i]));
      plainFrom = i + 1;
      continue;
    }
    out_.append(text, plainFrom, i - plainFrom);
    plainFrom = i + 1;
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default:
        fmt::format_to(std::back_inserter(out_), "\\u{:04x}", c);
    }
    i = skipPlainWords(text, i + 1) - 1;
  }
  out_.append(text, plainFrom);
  out_ += '"';
  return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
  beforeValue();
  fmt::format_to(std::back_inserter(out_), "{}", value);
  return *this;
}

JsonWriter& JsonWriter::Number(double value) {
  beforeValue();
  fmt::format_to(std::back_inserter(out_), "{}", std::isfinite(value) ? value : 0.0);
  return *this;
}

JsonWriter& JsonWriter::Null() {
  beforeValue();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
  beforeValue();
  out_ += json;
  return *this;
}

JsonWriter& JsonWriter::Member(std::string_view name, std::string_view text) {
  return Key(name).String(text);
}

// Gives string literals an exact match; otherwise the string and string_view overloads would
// compete. The text must not be null.
JsonWriter& JsonWriter::Member(std::string_view name, const char* text) {
  return Key(name).String(text);
}

JsonWriter& JsonWriter::Member(std::string_view name, const std::string& text) {
  return Key(name).String(text);
}

JsonWriter& JsonWriter::Member(std::string_view name, double value) {
  return Key(name).Number(value);
}

JsonWriter& JsonWriter::Member(std::string_view name, const std::optional<std::string>& text) {
  Key(name);
  return text ? String(*text) : Null();
}

JsonWriter& JsonWriter::Member(std::string_view name, const std::vector<std::string>& texts) {
  Key(name).BeginArray();
  for (const std::string& text : texts) String(text);
  return EndArray();
}

}  // namespace zelk::wire
