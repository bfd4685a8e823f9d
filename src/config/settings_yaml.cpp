#include "config/settings_yaml.hpp"

#include <fmt/format.h>
#include <yaml.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "core/text.hpp"

namespace zelk::config {
namespace {

// Far beyond any configuration written by hand. The limit also keeps reading linear: the YAML
// reader rechecks every open level for each new token, so unbounded nesting would cost time
// quadratic in the file's size.
constexpr int kDeepestNesting = 64;

// A place in the text, counted from 1 as editors do.
struct Position {
  std::size_t Line = 1;
  std::size_t Column = 1;
};

Position positionOf(const yaml_mark_t& mark) { return {mark.line + 1, mark.column + 1}; }

// The position of a byte offset: the reader reports encoding faults by offset alone.
Position positionOfOffset(std::string_view text, std::size_t offset) {
  Position position;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++position.Line;
      position.Column = 1;
    } else if (!IsUtf8Continuation(c)) {
      ++position.Column;  // a continuation byte belongs to the character before it
    }
  }
  return position;
}

Error errorAt(Position position, std::string_view what) {
  return Error(fmt::format("line {}, column {}: {}", position.Line, position.Column, what));
}

// A scalar as written. Only an unquoted one can stand for a number or for nothing.
struct Scalar {
  std::string Text;
  bool Plain = false;
};

// The words that YAML reads as nothing when they stand unquoted.
bool isNullWord(std::string_view text) {
  return text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL";
}

bool isNull(const Scalar& scalar) { return scalar.Plain && isNullWord(scalar.Text); }

// One event of the reader, copied out of its buffers.
struct Event {
  yaml_event_type_t Type = YAML_NO_EVENT;
  Position Start;
  std::string Anchor;  // the anchor a node defines, or the one an alias refers to
  Scalar Content;      // of a scalar event
};

// The YAML reader's events, one at a time; the first fault ends the walk with the reader's
// own reason and where it found it.
class EventReader {
 public:
  explicit EventReader(std::string_view text) : text_(text) {
    yaml_parser_initialize(&parser_);
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size());
  }
  ~EventReader() { yaml_parser_delete(&parser_); }
  EventReader(const EventReader&) = delete;
  EventReader& operator=(const EventReader&) = delete;

  Result<Event> Next() {
    yaml_event_t raw;
    if (yaml_parser_parse(&parser_, &raw) == 0) return Fail(readerError());
    Event event{.Type = raw.type, .Start = positionOf(raw.start_mark)};
    const yaml_char_t* anchor = nullptr;
    if (raw.type == YAML_SCALAR_EVENT) {
      anchor = raw.data.scalar.anchor;
      event.Content = Scalar{
          .Text = std::string(reinterpret_cast<const char*>(raw.data.scalar.value),
                              raw.data.scalar.length),
          .Plain = raw.data.scalar.style == YAML_PLAIN_SCALAR_STYLE,
      };
    } else if (raw.type == YAML_ALIAS_EVENT) {
      anchor = raw.data.alias.anchor;
    } else if (raw.type == YAML_SEQUENCE_START_EVENT) {
      anchor = raw.data.sequence_start.anchor;
    } else if (raw.type == YAML_MAPPING_START_EVENT) {
      anchor = raw.data.mapping_start.anchor;
    }
    if (anchor != nullptr) event.Anchor = reinterpret_cast<const char*>(anchor);
    yaml_event_delete(&raw);
    return event;
  }

 private:
  Error readerError() const {
    if (parser_.error == YAML_MEMORY_ERROR) return Error("out of memory");
    std::string reason = parser_.problem != nullptr ? parser_.problem : "unreadable YAML";
    if (parser_.context != nullptr) reason += fmt::format(" {}", parser_.context);
    const Position at = parser_.error == YAML_READER_ERROR
                            ? positionOfOffset(text_, parser_.problem_offset)
                            : positionOf(parser_.problem_mark);
    return errorAt(at, reason);
  }

  std::string_view text_;
  yaml_parser_t parser_{};
};

// What a key's value turned out to be: a scalar, or a sequence or mapping (read and set aside).
struct Value {
  Position Start;
  std::optional<Scalar> AsScalar;
};

// Reads the values of a document one at a time, resolving aliases to the anchors before them.
class ValueReader {
 public:
  explicit ValueReader(EventReader& events) : events_(events) {}

  Result<Event> Next() { return events_.Next(); }

  // The value that begins with `first`, at nesting level `depth` (the root is level 1). A
  // sequence or mapping is read to its end and set aside.
  Result<Value> Read(const Event& first, int depth) {
    switch (first.Type) {
      case YAML_SCALAR_EVENT:
        return remember(first, Value{first.Start, first.Content});
      case YAML_ALIAS_EVENT: {
        const auto anchored = anchors_.find(first.Anchor);
        if (anchored == anchors_.end()) return Fail(errorAt(first.Start, "undefined alias"));
        return Value{first.Start, anchored->second};
      }
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT:
        if (auto skipped = skipCollection(first, depth); !skipped) return Fail(skipped.error());
        return remember(first, Value{first.Start, std::nullopt});
      default:
        return Fail(errorAt(first.Start, "expected a value"));
    }
  }

 private:
  Value remember(const Event& event, Value value) {
    if (!event.Anchor.empty()) anchors_.insert_or_assign(event.Anchor, value.AsScalar);
    return value;
  }

  // Consumes the members of the collection that `start` opened, down to its end. Recursion is
  // bounded by the nesting limit.
  Result<> skipCollection(const Event& start, int depth) {
    if (depth > kDeepestNesting) {
      return Fail(
          errorAt(start.Start, fmt::format("nested deeper than {} levels", kDeepestNesting)));
    }
    for (;;) {
      auto event = events_.Next();
      if (!event) return Fail(event.error());
      if (event->Type == YAML_SEQUENCE_END_EVENT || event->Type == YAML_MAPPING_END_EVENT) {
        return {};
      }
      if (auto member = Read(*event, depth + 1); !member) return Fail(member.error());
    }
  }

  EventReader& events_;
  std::map<std::string, std::optional<Scalar>, std::less<>> anchors_;
};

Result<std::string> readText(const Value& value, std::string_view key) {
  if (!value.AsScalar) return Fail(errorAt(value.Start, fmt::format("{} must be a text", key)));
  if (isNull(*value.AsScalar)) return std::string();
  return value.AsScalar->Text;
}

// A whole number as YAML writes one: decimal with an optional sign, 0x hexadecimal or 0o octal.
// A quoted "30" is a text, and 1.5 or "abc" are no whole numbers.
Result<std::int64_t> readInteger(const Value& value, std::string_view key) {
  const auto notANumber = [&] {
    return Fail(errorAt(value.Start, fmt::format("{} must be a whole number of seconds", key)));
  };
  if (!value.AsScalar || !value.AsScalar->Plain) return notANumber();
  if (isNull(*value.AsScalar)) return 0;
  std::string_view digits = value.AsScalar->Text;
  int base = 10;
  bool minusAllowed = true;  // from_chars reads a minus sign, but only where YAML has one
  if (digits.starts_with("0x") || digits.starts_with("0o")) {
    base = digits[1] == 'x' ? 16 : 8;
    digits.remove_prefix(2);
    minusAllowed = false;
  } else if (digits.starts_with('+')) {
    digits.remove_prefix(1);
    minusAllowed = false;
  }
  if (digits.empty() || (!minusAllowed && digits.front() == '-')) return notANumber();
  std::int64_t number = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
  if (error != std::errc() || end != digits.data() + digits.size()) return notANumber();
  return number;
}

Result<> applySetting(std::string_view key, const Value& value, Config& config) {
  if (key == "api_url" || key == "api_key") {
    auto text = readText(value, key);
    if (!text) return Fail(text.error());
    (key == "api_url" ? config.APIURL : config.APIKey) = std::move(*text);
  } else if (key == "refresh_interval") {
    auto seconds = readInteger(value, key);
    if (!seconds) return Fail(seconds.error());
    config.RefreshSeconds = *seconds;
  }
  return {};
}

// The pairs of the root mapping, whose start was just read.
Result<> readSettingsMapping(ValueReader& values, Config& config) {
  std::map<std::string, std::size_t, std::less<>> lineOfKey;
  for (;;) {
    auto keyEvent = values.Next();
    if (!keyEvent) return Fail(keyEvent.error());
    if (keyEvent->Type == YAML_MAPPING_END_EVENT) return {};
    auto key = values.Read(*keyEvent, 2);
    if (!key) return Fail(key.error());
    auto valueEvent = values.Next();
    if (!valueEvent) return Fail(valueEvent.error());
    auto value = values.Read(*valueEvent, 2);
    if (!value) return Fail(value.error());
    if (!key->AsScalar) continue;  // a sequence or mapping as a key names no setting
    const auto [earlier, added] = lineOfKey.try_emplace(key->AsScalar->Text, key->Start.Line);
    if (!added) {
      return Fail(
          errorAt(key->Start, fmt::format("key already given on line {}", earlier->second)));
    }
    if (auto applied = applySetting(key->AsScalar->Text, *value, config); !applied) {
      return applied;
    }
  }
}

// The one document of the file: a mapping of settings, or nothing at all.
Result<> readDocument(EventReader& events, Config& config) {
  ValueReader values(events);
  auto root = values.Next();
  if (!root) return Fail(root.error());
  if (root->Type == YAML_MAPPING_START_EVENT) return readSettingsMapping(values, config);
  if (root->Type == YAML_SCALAR_EVENT && isNull(root->Content)) return {};
  return Fail(errorAt(root->Start, "expected a mapping of settings"));
}

// Collects what the YAML writer produces.
int appendOutput(void* text, unsigned char* bytes, std::size_t size) {
  static_cast<std::string*>(text)->append(reinterpret_cast<const char*>(bytes), size);
  return 1;
}

// The style that makes `text` read back as written on one line: the writer's own choice (plain
// where YAML allows it), except that the words YAML reads as nothing, and texts holding control
// characters or the line and paragraph separators (which the writer would otherwise break the
// line at), are double-quoted with escapes.
yaml_scalar_style_t styleFor(std::string_view text) {
  const bool breaksLines = text.find("\u2028") != std::string_view::npos ||
                           text.find("\u2029") != std::string_view::npos;
  const bool holdsControls =
      std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  return isNullWord(text) || breaksLines || holdsControls ? YAML_DOUBLE_QUOTED_SCALAR_STYLE
                                                          : YAML_ANY_SCALAR_STYLE;
}

// A YAML writer into a text. Each event is handed to the writer, which owns it from then on;
// after the first failure the rest are released unwritten.
class Writer {
 public:
  Writer() {
    yaml_emitter_initialize(&emitter_);
    yaml_emitter_set_output(&emitter_, appendOutput, &text_);
    yaml_emitter_set_unicode(&emitter_, 1);
    yaml_emitter_set_width(&emitter_, -1);  // never fold a long value onto a second line
  }
  ~Writer() { yaml_emitter_delete(&emitter_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // `made` is what the event's initialiser returned: 0 when it could not build the event, for
  // the reason `unbuilt`.
  void Emit(int made, yaml_event_t& event, std::string_view unbuilt = "out of memory") {
    if (made == 0) {
      if (!failure_) failure_ = unbuilt;
      return;
    }
    if (failure_) {
      yaml_event_delete(&event);
      return;
    }
    if (yaml_emitter_emit(&emitter_, &event) == 0) {
      failure_ = emitter_.problem != nullptr ? emitter_.problem : "out of memory";
    }
  }

  // A scalar event is refused for text that is not UTF-8, which YAML cannot hold.
  void WriteScalar(std::string_view name, std::string_view text, yaml_scalar_style_t style) {
    yaml_event_t event;
    Emit(yaml_scalar_event_initialize(&event, nullptr, nullptr,
                                      reinterpret_cast<const yaml_char_t*>(text.data()),
                                      static_cast<int>(text.size()), 1, 1, style),
         event, fmt::format("{} is not valid UTF-8", name));
  }

  Result<std::string> Text() && {
    if (failure_) return Fail(*failure_);
    return std::move(text_);
  }

 private:
  yaml_emitter_t emitter_{};
  std::string text_;
  std::optional<std::string> failure_;
};

}  // namespace

Result<> ReadSettings(std::string_view text, Config& config) {
  EventReader events(text);
  if (auto start = events.Next(); !start) return Fail(start.error());  // the stream's start
  auto document = events.Next();
  if (!document) return Fail(document.error());
  if (document->Type == YAML_STREAM_END_EVENT) return {};  // empty, or comments only
  if (auto read = readDocument(events, config); !read) return read;
  if (auto end = events.Next(); !end) return Fail(end.error());  // the document's end
  // Reading on to the end of the text makes a fault anywhere in it an error.
  auto last = events.Next();
  if (!last) return Fail(last.error());
  if (last->Type != YAML_STREAM_END_EVENT) {
    return Fail(errorAt(last->Start, "expected one document, found a second"));
  }
  return {};
}

Result<std::string> WriteSettings(const Config& config) {
  Writer out;
  yaml_event_t event;
  out.Emit(yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING), event);
  out.Emit(yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1), event);
  out.Emit(
      yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_MAPPING_STYLE),
      event);
  const auto pair = [&](std::string_view key, std::string_view value, yaml_scalar_style_t style) {
    out.WriteScalar("a key", key, YAML_PLAIN_SCALAR_STYLE);
    out.WriteScalar(key, value, style);
  };
  pair("api_url", config.APIURL, styleFor(config.APIURL));
  pair("api_key", config.APIKey, styleFor(config.APIKey));
  pair("refresh_interval", fmt::format("{}", config.RefreshSeconds), YAML_PLAIN_SCALAR_STYLE);
  out.Emit(yaml_mapping_end_event_initialize(&event), event);
  out.Emit(yaml_document_end_event_initialize(&event, 1), event);
  out.Emit(yaml_stream_end_event_initialize(&event), event);
  return std::move(out).Text();
}

}  // namespace zelk::config
