#include "api/json_fields.hpp"

#include <fmt/format.h>

#include "api/sanitize.hpp"

namespace zelk::api::json {
namespace {

std::string_view typeName(simdjson::dom::element value) {
  switch (value.type()) {
    case simdjson::dom::element_type::ARRAY:
      return "an array";
    case simdjson::dom::element_type::OBJECT:
      return "an object";
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
    case simdjson::dom::element_type::DOUBLE:
      return "a number";
    case simdjson::dom::element_type::STRING:
      return "a string";
    case simdjson::dom::element_type::BOOL:
      return "a boolean";
    case simdjson::dom::element_type::NULL_VALUE:
      return "null";
  }
  return "an unknown value";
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

Failure typeMismatch(std::string_view expected, simdjson::dom::element value) {
  return {.reason = fmt::format("expected {}, got {}", expected, typeName(value))};
}

Status readValue(simdjson::dom::element value, std::string& out) {
  std::string_view text;
  if (value.get(text) != simdjson::SUCCESS) return std::unexpected(typeMismatch("a string", value));
  if (ContainsControls(text)) {
    out = CleanControls(text);
  } else {
    out.assign(text);
  }
  return {};
}

Status readValue(simdjson::dom::element value, std::optional<std::string>& out) {
  std::string text;
  if (Status status = readValue(value, text); !status) return status;
  out = std::move(text);
  return {};
}

Status readValue(simdjson::dom::element value, std::int64_t& out) {
  switch (value.type()) {
    case simdjson::dom::element_type::INT64:
      out = value.get_int64().value_unsafe();
      return {};
    case simdjson::dom::element_type::UINT64:
      return std::unexpected(
          Failure{.reason = fmt::format("expected an integer in the signed 64-bit range, got {}",
                                        value.get_uint64().value_unsafe())});
    case simdjson::dom::element_type::DOUBLE:
      // The parsed value is all that is left of the text, so 1.5e3 shows as 1500; the note
      // says why such a number is refused.
      return std::unexpected(
          Failure{.reason = fmt::format(
                      "expected an integer, got {} (a number with a fraction or exponent)",
                      value.get_double().value_unsafe())});
    default:
      return std::unexpected(typeMismatch("an integer", value));
  }
}

Status readValue(simdjson::dom::element value, double& out) {
  double number = 0;
  if (value.get(number) != simdjson::SUCCESS)
    return std::unexpected(typeMismatch("a number", value));
  out = number;
  return {};
}

}  // namespace zelk::api::json
