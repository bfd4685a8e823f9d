#include "api/json/json_fields.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <cstring>

#include "api/cleaning/sanitize.hpp"
#include "api/json/record_schemas.hpp"

namespace zelk::api::json {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The high bit of each byte of `word` that is zero, and perhaps of some bytes after it.
constexpr std::uint64_t zeroBytes(std::uint64_t word) { return (word - kOnes) & ~word & kHighBits; }

// Whether some byte of `word` is a backslash, DEL or above 0x7F.
constexpr bool mayNeedChange(std::uint64_t word) {
  return (((word + kOnes) | word) & kHighBits) != 0 || zeroBytes(word ^ (kOnes * '\\')) != 0;
}

// Whether the string `raw`, as written in the body, may have escapes to resolve or controls
// to make visible. The parser refuses a string with a raw control below 0x20, so only a
// backslash, DEL or a byte of a multi-byte character can start either; texts without them,
// nearly all, are cleared eight bytes at a time. `raw` lies in the body, which has padding
// behind it, so a short text is read as one whole word, the bytes past it masked off.
bool mayNeedChange(std::string_view raw) {
  std::uint64_t word;
  std::memcpy(&word, raw.data(), sizeof word);
  if (raw.size() < 8) {
    const std::uint64_t kept = (std::uint64_t{1} << (8 * raw.size())) - 1;
    return mayNeedChange((word & kept) | (kOnes * 'a' & ~kept));  // 'a' needs no change
  }
  for (std::size_t start = 8; start + 8 <= raw.size(); start += 8) {
    if (mayNeedChange(word)) return true;
    std::memcpy(&word, raw.data() + start, sizeof word);
  }
  if (mayNeedChange(word)) return true;
  std::memcpy(&word, raw.data() + raw.size() - 8, sizeof word);
  return mayNeedChange(word);
}

// The string `raw` that mayNeedChange flagged: into `changed` unescaped and with its controls
// made visible (unless the reader keeps texts as sent); or into `borrowed` when it needed
// neither after all.
bool changeString(Reader& reader, std::string_view raw, std::string_view& borrowed,
                  std::string& changed) {
  std::string_view text = raw;
  if (!reader.ResolveEscapes(text, changed)) return false;
  if (const std::optional<TextLayout>& layout = reader.Cleaning();
      layout && ContainsControls(text, *layout)) {
    changed = CleanControls(text, *layout);
  } else if (text.data() == raw.data()) {
    borrowed = raw;
  }
  return true;
}

// Reads the string at the cursor, as written, into `raw`. Most service texts hold neither
// escapes nor controls; for those, `plain` is set and `raw` is the text itself. The readers
// below handle that case inline and leave the rest to a call of their own, so that the common
// one makes no string to change a text into and no call.
[[gnu::always_inline]] inline bool readString(Reader& reader, std::string_view& raw, bool& plain) {
  if (reader.Peek() != '"') return reader.Mismatch("a string");
  raw = reader.RawString();
  reader.Advance();
  plain = reader.PlainStrings() || !mayNeedChange(raw);
  return true;
}

[[gnu::noinline]] bool readChangedText(Reader& reader, std::string_view raw, domain::Text& out) {
  std::string_view borrowed;
  std::string changed;
  if (!changeString(reader, raw, borrowed, changed)) return false;
  out = borrowed.data() != nullptr ? domain::Text::Borrow(borrowed) : domain::Text(changed);
  return true;
}

[[gnu::noinline]] bool readChangedString(Reader& reader, std::string_view raw, std::string& out) {
  std::string_view borrowed;
  std::string changed;
  if (!changeString(reader, raw, borrowed, changed)) return false;
  if (borrowed.data() != nullptr) {
    out.assign(borrowed);
  } else {
    out = std::move(changed);
  }
  return true;
}

}  // namespace

bool readValue(Reader& reader, domain::Text& out) {
  std::string_view raw;
  bool plain = false;
  if (!readString(reader, raw, plain)) return false;
  if (!plain) return readChangedText(reader, raw, out);
  out = domain::Text::Borrow(raw);
  return true;
}

bool readValue(Reader& reader, std::string& out) {
  std::string_view raw;
  bool plain = false;
  if (!readString(reader, raw, plain)) return false;
  if (!plain) return readChangedString(reader, raw, out);
  out.assign(raw);
  return true;
}

bool readValue(Reader& reader, domain::PlacedText& out) {
  std::string_view raw;
  bool plain = false;
  if (!readString(reader, raw, plain)) return false;
  domain::Text changed;
  if (!plain) {
    if (!readChangedText(reader, raw, changed)) return false;
    raw = changed;
  }
  const std::optional<domain::PlacedText> placed = reader.ListArena()->Place(raw);
  if (!placed) return reader.Fail(Failure{.reason = "the texts of the jobs pass 2 GiB"});
  out = *placed;
  return true;
}

bool readValue(Reader& reader, domain::JobList& out) {
  domain::JobList::Packing packing(out, reader.ListArena());
  return readList(reader, packing);
}

bool readValue(Reader& reader, std::optional<std::string>& out) {
  std::string text;
  if (!readValue(reader, text)) return false;
  out = std::move(text);
  return true;
}

bool readValue(Reader& reader, std::int64_t& out) {
  const char first = reader.Peek();
  if (first != '-' && (first < '0' || first > '9')) return reader.Mismatch("an integer");
  Number number;
  if (!reader.ReadNumber(number)) return false;
  switch (number.type) {
    case Number::Type::signedInteger:
      out = number.signedValue;
      return true;
    case Number::Type::unsignedInteger:
      return reader.Fail(
          Failure{.reason = fmt::format("expected an integer in the signed 64-bit range, got {}",
                                        number.unsignedValue)});
    case Number::Type::floating:
      break;
  }
  // The parsed value is all that is shown of the text, so 1.5e3 shows as 1500; the note says
  // why such a number is refused.
  return reader.Fail(Failure{
      .reason = fmt::format("expected an integer, got {} (a number with a fraction or exponent)",
                            number.floatingValue)});
}

bool readValue(Reader& reader, double& out) {
  const char first = reader.Peek();
  if (first != '-' && (first < '0' || first > '9')) return reader.Mismatch("a number");
  Number number;
  if (!reader.ReadNumber(number)) return false;
  out = number.AsDouble();
  return true;
}

}  // namespace zelk::api::json
