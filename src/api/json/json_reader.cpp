#include "api/json/json_reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <memory>
#include <utility>

namespace zelk::api::json {
namespace {

// The full parse refuses an object or array that holds something at this nesting level.
constexpr std::size_t kMaxDepth = simdjson::DEFAULT_MAX_DEPTH;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// What a value whose first byte is `first` is, as error texts name it; empty when no value
// starts with that byte.
std::string_view typeName(char first) {
  switch (first) {
    case '{':
      return "an object";
    case '[':
      return "an array";
    case '"':
      return "a string";
    case 't':
    case 'f':
      return "a boolean";
    case 'n':
      return "null";
    default:
      return first == '-' || isDigit(first) ? "a number" : "";
  }
}

// Passes over the tokens from `first` to the end of the array they are in, or to `last`,
// without a branch on each token's kind, which no predictor guesses in a run of braces,
// keys, colons and commas: each token adds its change of depth (`depth`, carried from one
// window to the next, counts from the array's own level), and a comma outside every nested
// object and array one item. `items` counts the items begun; returns where it stopped: at
// the array's closing token, or at `last`.
const std::uint32_t* passItems(const char* window, const std::uint32_t* first,
                               const std::uint32_t* last, std::size_t& items,
                               std::ptrdiff_t& depth) noexcept {
  static constexpr auto kDepthChange = [] {
    std::array<std::int8_t, 256> change{};
    change['{'] = change['['] = 1;
    change['}'] = change[']'] = -1;
    return change;
  }();
  const std::uint32_t* token = first;
  for (; token < last; ++token) {
    const auto kind = static_cast<unsigned char>(window[*token]);
    depth += kDepthChange[kind];
    if (depth < 0) break;
    items += static_cast<std::size_t>(kind == ',' && depth == 0);
  }
  return token;
}

// Where the string that is open at `stop` begins: the last quote after `start` that no
// backslash escapes, as the index tells quotes apart.
std::size_t openingQuote(const char* body, std::size_t start, std::size_t stop) noexcept {
  for (std::size_t quote = stop; quote-- > start;) {
    if (body[quote] != '"') continue;
    std::size_t backslashes = 0;
    while (quote - backslashes > start && body[quote - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return quote;
  }
  return start;
}

// Whether `bytes` holds no backslash and no byte of DEL or above. A kilobyte at a time, with
// no way out of a block, so that the compiler makes each block a few vector instructions for
// every 16 bytes (the largest byte so far, and any backslash), its lanes gathered once.
bool plainBytes(const char* bytes, std::size_t size) noexcept {
  constexpr std::size_t kBlock = 1024;
  const auto plain = [](const char* block, std::size_t length) {
    unsigned char largest = 0;
    unsigned char backslash = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(block[i]);
      largest = std::max(largest, byte);
      backslash |= static_cast<unsigned char>(byte == '\\');
    }
    return largest < 0x7F && backslash == 0;
  };
  std::size_t done = 0;
  for (; done + kBlock <= size; done += kBlock) {
    if (!plain(bytes + done, kBlock)) return false;
  }
  return plain(bytes + done, size - done);
}

}  // namespace

void Failure::PrependMember(std::string_view key) {
  if (path.empty()) {
    path = key;
  } else if (path.front() == '[') {
    path.insert(0, key);
  } else {
    path = fmt::format("{}.{}", key, path);
  }
}

void Failure::PrependIndex(std::size_t index) {
  const bool needsDot = !path.empty() && path.front() != '[';
  path = fmt::format("[{}]{}{}", index, needsDot ? "." : "", path);
}

std::string Failure::Text() const {
  return path.empty() ? reason : fmt::format("{}: {}", path, reason);
}

double Number::AsDouble() const {
  switch (type) {
    case Type::signedInteger:
      return static_cast<double>(signedValue);
    case Type::unsignedInteger:
      return static_cast<double>(unsignedValue);
    case Type::floating:
      break;
  }
  return floatingValue;
}

std::expected<Reader, Failure> Reader::Over(const char* body, std::size_t size,
                                            std::size_t readable, std::size_t windowBytes) {
  if (readable < size + simdjson::SIMDJSON_PADDING) {
    return std::unexpected(
        Failure{.reason = simdjson::error_message(simdjson::INSUFFICIENT_PADDING),
                .error = simdjson::INSUFFICIENT_PADDING});
  }
  Reader reader(body, size, windowBytes, LendParsers());
  reader.PlaceListsIn(std::make_shared<domain::RecordArena>());
  if (!reader.loadWindow(0)) return std::unexpected(std::move(reader.failure_));
  return reader;
}

std::size_t Reader::windowStop(std::size_t start, std::size_t length) const noexcept {
  if (size_ - start <= length) return size_;
  const std::size_t stop = start + length;
  // A window that ends between two items of a list, after "},", ends where no string is
  // open (unless a string holds those two bytes), so it is indexed once. Anywhere else is
  // as correct: in JSON only a string can hold a character of several bytes, and a window
  // that ends inside a string is cut short before it.
  constexpr std::size_t kSearched = 4096;
  for (std::size_t comma = stop - 1; comma > stop - std::min(kSearched, length / 2); --comma) {
    if (body_[comma] == ',' && body_[comma - 1] == '}') return comma + 1;
  }
  return stop;
}

simdjson::error_code Reader::indexRange(std::size_t start, std::size_t stop) {
  std::unique_ptr<simdjson::internal::dom_parser_implementation>& parser = parsers_->index;
  const std::size_t length = stop - start;
  if (parser == nullptr) {
    if (auto error = simdjson::get_active_implementation()->create_dom_parser_implementation(
            length, kMaxDepth, parser)) {
      return error;
    }
  } else if (parser->capacity() < length) {
    if (auto error = parser->set_capacity(length)) return error;
  }
  return parser->stage1(reinterpret_cast<const std::uint8_t*>(body_ + start), length,
                        simdjson::stage1_mode::regular);
}

bool Reader::loadWindow(std::size_t start) {
  for (std::size_t length = windowBytes_;; length *= 2) {
    std::size_t stop = windowStop(start, length);
    simdjson::error_code error = indexRange(start, stop);
    if (error == simdjson::UNCLOSED_STRING && stop < size_) {
      // The window ends inside a string: end it before the string instead.
      stop = openingQuote(body_, start, stop);
      if (stop == start) continue;  // the string is longer than the window
      error = indexRange(start, stop);
    }
    unindexed_ = error != simdjson::SUCCESS;
    if (unindexed_) {
      // No tokens. A reader that peeks 0 here fails after one step at most, which stays
      // inside the array.
      static constexpr std::uint32_t kNoTokens[2] = {};
      window_ = body_ + start;
      next_ = end_ = kNoTokens;
      lastWindow_ = true;
      plain_ = false;
      return Invalid(error);
    }
    const std::uint32_t* const first = parsers_->index->structural_indexes.get();
    const std::size_t tokens = parsers_->index->n_structural_indexes;
    lastWindow_ = stop == size_;
    plain_ = plainBytes(body_ + start, stop - start);
    // The window's last token may be cut off where it ends: it begins the next window.
    if (lastWindow_ || tokens > 1) {
      window_ = body_ + start;
      next_ = first;
      end_ = first + (lastWindow_ ? tokens : tokens - 1);
      return true;
    }
  }
}

char Reader::peekPastWindow() {
  if (lastWindow_ || !loadWindow(offsetOf(end_))) return '\0';
  return window_[*next_];
}

bool Reader::Descend() {
  if (depth_ + 1 >= kMaxDepth) return Invalid(simdjson::DEPTH_ERROR);
  ++depth_;
  return true;
}

bool Reader::unescape(std::string_view raw, std::string& out) {
  // The unescaped text is never longer than the raw one; the parser writes whole SIMD
  // blocks, so it needs its padding behind that.
  out.resize(raw.size() + simdjson::SIMDJSON_PADDING);
  auto* const start = reinterpret_cast<std::uint8_t*>(out.data());
  const std::uint8_t* const end =
      parsers_->index->parse_string(reinterpret_cast<const std::uint8_t*>(raw.data()), start);
  if (end == nullptr) return Invalid(simdjson::STRING_ERROR);
  out.resize(static_cast<std::size_t>(end - start));
  return true;
}

bool Reader::ResolveEscapes(std::string_view& text, std::string& storage) {
  if (std::memchr(text.data(), '\\', text.size()) == nullptr) return true;
  if (!unescape(text, storage)) return false;
  text = storage;
  return true;
}

bool Reader::ReadNumber(Number& out) {
  const std::string_view token = span();
  // Most numbers are small non-negative integers: read them here. Everything else (signs,
  // fractions, exponents, long integers, malformed numbers) goes to the parser's own reader.
  std::uint64_t value = 0;
  std::size_t digits = 0;
  while (digits < token.size() && digits < 18 && isDigit(token[digits])) {
    value = value * 10 + static_cast<std::uint64_t>(token[digits++] - '0');
  }
  const bool ends = digits == token.size() || IsBlank(token[digits]);
  if (digits > 0 && ends && (token[0] != '0' || digits == 1)) {
    out = Number{.signedValue = static_cast<std::int64_t>(value)};
    Advance();
    return true;
  }

  const std::string_view number = trimEnd(token);
  simdjson::dom::element element;
  if (auto error = parsers_->numbers.parse(number.data(), number.size()).get(element))
    return Invalid(error);
  switch (element.type()) {
    case simdjson::dom::element_type::INT64:
      out = Number{.signedValue = element.get_int64().value_unsafe()};
      break;
    case simdjson::dom::element_type::UINT64:
      out = Number{.type = Number::Type::unsignedInteger,
                   .unsignedValue = element.get_uint64().value_unsafe()};
      break;
    case simdjson::dom::element_type::DOUBLE:
      out = Number{.type = Number::Type::floating,
                   .floatingValue = element.get_double().value_unsafe()};
      break;
    default:
      return Invalid(simdjson::NUMBER_ERROR);
  }
  Advance();
  return true;
}

bool Reader::readAtom(std::string_view word) {
  if (trimEnd(span()) != word) {
    switch (word.front()) {
      case 't':
        return Invalid(simdjson::T_ATOM_ERROR);
      case 'f':
        return Invalid(simdjson::F_ATOM_ERROR);
      default:
        return Invalid(simdjson::N_ATOM_ERROR);
    }
  }
  Advance();
  return true;
}

bool Reader::ReadNull() { return readAtom("null"); }

bool Reader::skipString() {
  std::string_view text = RawString();
  if (!ResolveEscapes(text, scratch_)) return false;
  Advance();
  return true;
}

bool Reader::skipKey() {
  std::string_view key;
  return ReadKey(key) && ResolveEscapes(key, scratch_);
}

bool Reader::skipScalar() {
  const char first = Peek();
  switch (first) {
    case '"':
      return skipString();
    case 't':
      return readAtom("true");
    case 'f':
      return readAtom("false");
    case 'n':
      return ReadNull();
    default:
      if (first == '-' || isDigit(first)) {
        Number number;
        return ReadNumber(number);
      }
      return Invalid(simdjson::TAPE_ERROR);
  }
}

bool Reader::Skip() {
  // Whether each object or array opened here is an object, innermost last: one bit a level
  // rather than the call stack, so that no body can nest deep enough to exhaust it.
  std::bitset<kMaxDepth> isObject;
  std::size_t open = 0;
  for (;;) {
    // A value starts at the cursor.
    const char first = Peek();
    if (first == '{' || first == '[') {
      const bool object = first == '{';
      Advance();
      if (Peek() == (object ? '}' : ']')) {
        Advance();
      } else {
        if (!Descend()) return false;
        isObject[open++] = object;
        if (object && !skipKey()) return false;
        continue;
      }
    } else if (!skipScalar()) {
      return false;
    }
    // After a value: the ends of the objects and arrays it closes, then the next member or
    // item, or the end of the value that Skip was asked to pass.
    for (;;) {
      if (open == 0) return true;
      const bool object = isObject[open - 1];
      const char next = Peek();
      Advance();
      if (next == ',') {
        if (object && !skipKey()) return false;
        break;
      }
      if (next != (object ? '}' : ']')) return Invalid(simdjson::TAPE_ERROR);
      --open;
      Ascend();
    }
  }
}

std::size_t Reader::CountItems() {
  std::size_t items = 1;
  std::ptrdiff_t depth = 0;
  if (passItems(window_, next_, end_, items, depth) < end_ || lastWindow_) return items;
  // The array goes on past this window: count on through the next ones, then index the
  // window at the cursor again.
  const std::size_t cursor = offsetOf(next_);
  while (loadWindow(offsetOf(end_))) {
    if (passItems(window_, next_, end_, items, depth) < end_ || lastWindow_) break;
  }
  loadWindow(cursor);
  return items;
}

std::size_t Reader::ItemsToReserve(std::size_t itemBytes) {
  constexpr std::ptrdiff_t kLookAhead = 4096;
  std::size_t items = 0;
  const std::uint32_t* last = nullptr;
  const auto lookAhead = [&] {
    items = 1;
    std::ptrdiff_t depth = 0;
    last = end_ - next_ > kLookAhead ? next_ + kLookAhead : end_;
    return passItems(window_, next_, last, items, depth);
  };
  const std::uint32_t* stop = lookAhead();
  if (stop == end_ && stop - next_ < kLookAhead && !lastWindow_) {
    // The window ended before the look-ahead did, and the array goes on: look again from a
    // window indexed at the cursor. Only an array that crosses a window's end pays for this.
    loadWindow(offsetOf(next_));
    stop = lookAhead();
  }
  if (stop < last || (stop == end_ && lastWindow_)) return items;
  // A body's items vary little in size from one to the next: a tenth more is ample.
  const auto seenBytes = static_cast<double>(*stop - *next_);
  const auto leftBytes = static_cast<double>(size_ - offsetOf(next_));
  const auto estimate =
      static_cast<std::size_t>(1.1 * static_cast<double>(items) * leftBytes / seenBytes);
  if (estimate > estimateBudget_ / itemBytes) return CountItems();
  estimateBudget_ -= estimate * itemBytes;
  return estimate;
}

bool Reader::Fail(Failure failure) {
  failure_ = std::move(failure);
  return false;
}

bool Reader::Invalid(simdjson::error_code error) {
  return Fail(Failure{.reason = simdjson::error_message(error), .error = error});
}

bool Reader::Mismatch(std::string_view expected) {
  const std::string_view type = typeName(Peek());
  if (type.empty()) return Invalid(simdjson::TAPE_ERROR);
  return Fail(Failure{.reason = fmt::format("expected {}, got {}", expected, type)});
}

}  // namespace zelk::api::json
