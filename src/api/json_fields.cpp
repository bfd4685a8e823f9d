/*
 * Turns JSON values from simdjson's on-demand parser into C++ fields, and builds the failures
 * reported when a value does not fit. The scalar readers ask for the type first, so a wrong type
 * gives a message naming both types, while a parser error keeps its code in the failure. On-demand
 * values are consumed as they are read, in document order, so a value nobody wants still has to
 * pass through the skipping function. Failures start without a path, and callers put members and
 * indexes in front as the failure travels outwards.
 */
#include "api/json_fields.hpp"

#include <fmt/format.h>

#include <cstring>

#include "api/sanitize.hpp"

namespace zelk::api::json {
namespace {

using simdjson::ondemand::json_type;

std::string_view typeName(json_type type) {
  switch (type) {
    case json_type::array:
      return "an array";
    case json_type::object:
      return "an object";
    case json_type::number:
      return "a number";
    case json_type::string:
      return "a string";
    case json_type::boolean:
      return "a boolean";
    case json_type::null:
      return "null";
  }
  return "an unknown value";
}

// The characters between the quotes of the string token at the start of `token`, which
// runs on to the next token: only the closing quote and blanks follow the text.
std::string_view stringContent(std::string_view token) {
  // Searching from the back passes over escaped quotes inside the text. For a token of "ab" and
  // two blanks the closing quote is at 3, so two characters from position 1 remain; an empty
  // string has it at 1 and gives length 0.
  const std::size_t closing = token.find_last_of('"');
  return token.substr(1, closing - 1);
}

}  // namespace

void Failure::PrependMember(std::string_view key) {
  if (path.empty()) {
    path = key;
  } else if (path.front() == '[') {
    // An index attaches without a dot: "data" before "[3].durationMs" gives "data[3].durationMs".
    path.insert(0, key);
  } else {
    path = fmt::format("{}.{}", key, path);
  }
}

void Failure::PrependIndex(std::size_t index) {
  // A dot is needed only before a member name: index 3 before "durationMs" gives "[3].durationMs",
  // but index 0 before "[2]" gives "[0][2]".
  const bool needsDot = !path.empty() && path.front() != '[';
  path = fmt::format("[{}]{}{}", index, needsDot ? "." : "", path);
}

std::string Failure::Text() const {
  return path.empty() ? reason : fmt::format("{}: {}", path, reason);
}

// Leaves `error` at SUCCESS, which tells a well-formed value of the wrong type apart from a body
// that is not valid JSON.
Failure typeMismatch(std::string_view expected, json_type type) {
  return {.reason = fmt::format("expected {}, got {}", expected, typeName(type))};
}

Failure invalid(simdjson::error_code error) {
  return {.reason = simdjson::error_message(error), .error = error};
}

std::expected<json_type, Failure> typeOf(Value& value) {
  json_type type;
  if (auto error = value.type().get(type)) return std::unexpected(invalid(error));
  return type;
}

std::expected<std::string_view, Failure> keyOf(simdjson::ondemand::field& member) {
  // The parser has checked that every string ends, so the scan stops at its closing quote
  // or at the first escape, whichever comes first.
  const char* start = member.key().raw();
  const char* end = start;
  while (*end != '"' && *end != '\\') ++end;
  if (*end == '"') return std::string_view(start, static_cast<std::size_t>(end - start));
  std::string_view key;
  if (auto error = member.unescaped_key().get(key)) return std::unexpected(invalid(error));
  return key;
}

// On-demand parsing checks a value only when it is read, so this reads everything down to the
// scalars, recursing into arrays and objects. Its failures are all parser errors and carry no
// path.
Status skipValue(Value& value) {
  const auto type = typeOf(value);
  if (!type) return std::unexpected(type.error());
  simdjson::error_code error = simdjson::SUCCESS;
  switch (*type) {
    case json_type::array: {
      simdjson::ondemand::array array;
      if ((error = value.get_array().get(array))) break;
      for (auto next : array) {
        Value item;
        // This break leaves only the loop; the error stays set and is returned after the switch.
        if ((error = std::move(next).get(item))) break;
        if (Status status = skipValue(item); !status) return status;
      }
      break;
    }
    case json_type::object: {
      simdjson::ondemand::object object;
      if ((error = value.get_object().get(object))) break;
      for (auto next : object) {
        simdjson::ondemand::field member;
        if ((error = std::move(next).get(member))) break;
        if (const auto key = keyOf(member); !key) return std::unexpected(key.error());
        if (Status status = skipValue(member.value()); !status) return status;
      }
      break;
    }
    case json_type::number:
      error = value.get_number().error();
      break;
    case json_type::string:
      error = value.get_string().error();
      break;
    case json_type::boolean:
      error = value.get_bool().error();
      break;
    case json_type::null: {
      bool isNull = false;
      error = value.is_null().get(isNull);
      // The type is judged from the first byte, so a token such as nulx also arrives here as null.
      // The parser then answers that it is not null, which has to become an error.
      if (!error && !isNull) error = simdjson::N_ATOM_ERROR;
      break;
    }
  }
  if (error) return std::unexpected(invalid(error));
  return {};
}

Status readValue(Value& value, domain::Text& out) {
  const auto type = typeOf(value);
  if (!type) return std::unexpected(type.error());
  if (*type != json_type::string) return std::unexpected(typeMismatch("a string", *type));
  // Looks at the token without consuming it, so the parser can still read the string in either
  // branch below.
  const std::string_view raw = stringContent(value.raw_json_token());
  if (std::memchr(raw.data(), '\\', raw.size()) != nullptr) {
    std::string_view text;
    if (auto error = value.get_string().get(text)) return std::unexpected(invalid(error));
    out = ContainsControls(text) ? domain::Text(CleanControls(text)) : domain::Text(text);
    return {};
  }
  // Consumes the token, which the text above only looked at.
  if (auto error = value.get_raw_json_string().error()) return std::unexpected(invalid(error));
  // Unchanged text is borrowed from the body, which must therefore stay in place while `out`
  // refers to it. Cleaned text exists nowhere in the body and cannot be borrowed.
  out = ContainsControls(raw) ? domain::Text(CleanControls(raw)) : domain::Text::Borrow(raw);
  return {};
}

Status readValue(Value& value, std::string& out) {
  const auto type = typeOf(value);
  if (!type) return std::unexpected(type.error());
  if (*type != json_type::string) return std::unexpected(typeMismatch("a string", *type));
  std::string_view text;
  if (auto error = value.get_string().get(text)) return std::unexpected(invalid(error));
  if (ContainsControls(text)) {
    out = CleanControls(text);
  } else {
    out.assign(text);
  }
  return {};
}

Status readValue(Value& value, std::optional<std::string>& out) {
  std::string text;
  // Reading into a local leaves `out` as it was on failure. A null is refused like any other type
  // that is not a string.
  if (Status status = readValue(value, text); !status) return status;
  out = std::move(text);
  return {};
}

Status readValue(Value& value, std::int64_t& out) {
  const auto type = typeOf(value);
  if (!type) return std::unexpected(type.error());
  if (*type != json_type::number) return std::unexpected(typeMismatch("an integer", *type));
  simdjson::ondemand::number number;
  if (auto error = value.get_number().get(number)) return std::unexpected(invalid(error));
  switch (number.get_number_type()) {
    case simdjson::ondemand::number_type::signed_integer:
      out = number.get_int64();
      return {};
    case simdjson::ondemand::number_type::unsigned_integer:
      // The parser uses this type for integers above the signed range: 9223372036854775808 is
      // refused here, while 9223372036854775807 is read as signed.
      return std::unexpected(
          Failure{.reason = fmt::format("expected an integer in the signed 64-bit range, got {}",
                                        number.get_uint64())});
    case simdjson::ondemand::number_type::floating_point_number:
      // The parsed value is all that is shown of the text, so 1.5e3 shows as 1500; the note
      // says why such a number is refused.
      return std::unexpected(
          Failure{.reason = fmt::format(
                      "expected an integer, got {} (a number with a fraction or exponent)",
                      number.get_double())});
  }
  return std::unexpected(invalid(simdjson::NUMBER_ERROR));
}

Status readValue(Value& value, double& out) {
  const auto type = typeOf(value);
  if (!type) return std::unexpected(type.error());
  if (*type != json_type::number) return std::unexpected(typeMismatch("a number", *type));
  simdjson::ondemand::number number;
  if (auto error = value.get_number().get(number)) return std::unexpected(invalid(error));
  // Accepts all number types, so 3 becomes 3.0; integers beyond 2^53 may be rounded.
  out = number.as_double();
  return {};
}

}  // namespace zelk::api::json
