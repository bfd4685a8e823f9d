#include "api/json_reader.hpp"

#include <fmt/format.h>

#include <array>
#include <bitset>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/huge_pages.hpp"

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
// keys, colons and commas: each token adds its change of depth, and a comma outside every
// nested object and array one item. `items` counts the items begun; returns where it
// stopped: at the array's closing token, or at `last`.
const std::uint32_t* passItems(const char* body, const std::uint32_t* first,
                               const std::uint32_t* last, std::size_t& items) noexcept {
  static constexpr auto kDepthChange = [] {
    std::array<std::int8_t, 256> change{};
    change['{'] = change['['] = 1;
    change['}'] = change[']'] = -1;
    return change;
  }();
  std::ptrdiff_t depth = 0;
  const std::uint32_t* token = first;
  for (; token < last; ++token) {
    const auto kind = static_cast<unsigned char>(body[*token]);
    depth += kDepthChange[kind];
    if (depth < 0) break;
    items += static_cast<std::size_t>(kind == ',' && depth == 0);
  }
  return token;
}

}  // namespace

void AdviseHugePagesIfLarge(void* start, std::size_t bytes) {
  if (bytes >= platform::kHugePageWorthy) platform::AdviseHugePages(start, bytes);
}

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
                                            std::size_t readable) {
  if (readable < size + simdjson::SIMDJSON_PADDING) {
    return std::unexpected(
        Failure{.reason = simdjson::error_message(simdjson::INSUFFICIENT_PADDING),
                .error = simdjson::INSUFFICIENT_PADDING});
  }
  LentParsers parsers = LendParsers();
  std::unique_ptr<simdjson::internal::dom_parser_implementation>& parser = parsers->index;
  simdjson::error_code error = simdjson::SUCCESS;
  const bool grown = parser == nullptr || parser->capacity() < size;
  if (parser == nullptr) {
    error = simdjson::get_active_implementation()->create_dom_parser_implementation(size, kMaxDepth,
                                                                                    parser);
  } else if (grown) {
    error = parser->set_capacity(size);
  }
  // The index has room for four bytes for every byte of the body and fills four for each
  // token: for a large body, as worth huge pages as the body itself.
  const std::size_t indexBytes = size * sizeof(std::uint32_t);
  if (!error && grown && indexBytes >= platform::kHugePageWorthy) {
    platform::AdviseHugePages(parser->structural_indexes.get(), indexBytes);
  }
  if (!error) {
    error = parser->stage1(reinterpret_cast<const std::uint8_t*>(body), size,
                           simdjson::stage1_mode::regular);
  }
  if (error) {
    return std::unexpected(Failure{.reason = simdjson::error_message(error), .error = error});
  }
  const std::uint32_t* first = parser->structural_indexes.get();
  const std::uint32_t* end = first + parser->n_structural_indexes;
  return Reader(body, first, end, std::move(parsers));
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
  if (auto error = parsers_->numbers.parse(number.data(), number.size()).get(element)) return Invalid(error);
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

std::size_t Reader::CountItems() const noexcept {
  std::size_t items = 1;
  passItems(body_, next_, end_, items);
  return items;
}

std::size_t Reader::ItemsToReserve(std::size_t itemBytes) noexcept {
  constexpr std::ptrdiff_t kLookAhead = 4096;
  std::size_t items = 1;
  const std::uint32_t* const last = end_ - next_ > kLookAhead ? next_ + kLookAhead : end_;
  const std::uint32_t* const stop = passItems(body_, next_, last, items);
  if (stop < last || stop == end_) return items;
  // A body's items vary little in tokens from one to the next: a tenth more is ample.
  const auto seen = static_cast<double>(items);
  const auto estimate = static_cast<std::size_t>(1.1 * seen * static_cast<double>(end_ - next_) /
                                                 static_cast<double>(kLookAhead));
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
