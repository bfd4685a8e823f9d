#include "api/decode.hpp"

#include <simdjson.h>

#include <optional>
#include <string>
#include <utility>

#include "api/cleaning/utf8_repair.hpp"
#include "api/json/json_fields.hpp"
#include "api/json/record_schemas.hpp"

namespace zelk::api {
namespace {

std::string parseErrorText(simdjson::error_code error) {
  switch (error) {
    case simdjson::EMPTY:
      return "unexpected end of JSON input";
    case simdjson::NUMBER_ERROR:
      // The parser refuses integers beyond 64 bits before any member is read.
      return "invalid JSON: malformed number, or an integer beyond 64 bits";
    default:
      return std::string("invalid JSON: ") + simdjson::error_message(error);
  }
}

static_assert(ResponseBody::Padding >= simdjson::SIMDJSON_PADDING,
              "a response body is parsed in place, padding included");

using Body = std::shared_ptr<const ResponseBody>;

// Reads the whole document into `record`, checking that nothing follows its root; the lists
// inside records go into `lists`.
template <class Record>
std::expected<void, json::Failure> readDocument(const ResponseBody& body, Record& record,
                                                std::shared_ptr<domain::RecordArena> lists,
                                                std::optional<TextLayout> cleaning) {
  auto reader = json::Reader::Over(body.data(), body.size(), body.readable());
  if (!reader) return std::unexpected(std::move(reader.error()));
  reader->PlaceListsIn(std::move(lists));
  reader->CleanTexts(cleaning);
  if (!json::readValue(*reader, record)) return std::unexpected(std::move(reader->failure()));
  if (!reader->AtEnd()) {
    reader->Invalid(simdjson::TRAILING_CONTENT);
    return std::unexpected(std::move(reader->failure()));
  }
  return {};
}

// The text of a failed read. A body that is not valid JSON is reported in the words of a
// full parse, wherever its fault lies, and before any member of the wrong type: the read
// walks the body lazily and may meet a wrong type before it reaches a fault further on.
std::string failureText(const ResponseBody& body, const json::Failure& failure) {
  // Only a failed read pays for this parser, and it holds a tape as large as the body.
  simdjson::dom::parser validator;
  if (auto error = validator.parse(body.data(), body.size(), false).error()) {
    return parseErrorText(error);
  }
  return failure.error != simdjson::SUCCESS ? parseErrorText(failure.error) : failure.Text();
}

// Reads `body` into a Record in one walk. The parser refuses ill-formed UTF-8, but one
// broken byte in a job name should not hide a whole run list: a repaired copy is read
// instead, and `body` becomes that copy, since the record's texts point into it. The
// parser checks UTF-8 anyway, so well-formed bodies pay nothing for this. The walk may fail
// on something else before it reaches the broken byte, so every failed read checks the
// whole body.
template <class Record>
Result<Record> readBody(Body& body, std::optional<TextLayout> cleaning) {
  // A decoded job takes about a quarter of the bytes it did in the body, and jobs are under
  // half of a run list's, so a first block of a quarter of the body's size holds them all, its
  // unused end never touched. A body with no lists takes no block.
  const auto lists = std::make_shared<domain::RecordArena>(body->size() / 4);
  Record record;
  auto status = readDocument(*body, record, lists, cleaning);
  if (!status && !simdjson::validate_utf8(body->data(), body->size())) {
    body = std::make_shared<const ResponseBody>(ReplaceInvalidUTF8(body->View()));
    record = Record{};
    status = readDocument(*body, record, lists, cleaning);
  }
  // Before the records can reach another thread.
  lists->Seal();
  if (!status) return Fail(failureText(*body, status.error()));
  return record;
}

// Runs keep the body their texts point into; the other records own their texts.
void keepAlive(domain::PipelineRun& run, const Body& body) { run.Storage.Bytes = body; }
void keepAlive(std::vector<domain::PipelineRun>& runs, const Body& body) {
  for (domain::PipelineRun& run : runs) keepAlive(run, body);
}
void keepAlive(RunsWithoutJobs& runs, const Body& body) { keepAlive(runs.Runs, body); }
template <class Record>
void keepAlive(Record&, const Body&) {}

}  // namespace

template <class T>
Result<T> decode(Body body, Texts texts) {
  const std::optional<TextLayout> cleaning =
      texts == Texts::Cleaned ? std::optional(TextLayout::OneLine) : std::nullopt;
  Result<Envelope<T>> envelope = readBody<Envelope<T>>(body, cleaning);
  if (!envelope) return Fail("decoding response", std::move(envelope.error()));
  keepAlive(envelope->Data, body);
  return std::move(envelope->Data);
}

template Result<std::vector<domain::PipelineRun>> decode(Body, Texts);
template Result<domain::PipelineRun> decode(Body, Texts);
template Result<std::vector<domain::Connection>> decode(Body, Texts);
template Result<std::vector<domain::Repository>> decode(Body, Texts);
template Result<domain::DORAMetrics> decode(Body, Texts);
template Result<domain::CostMetrics> decode(Body, Texts);
template Result<domain::PerformanceMetrics> decode(Body, Texts);
template Result<RunsWithoutJobs> decode(Body, Texts);

Result<APIErrorResponse> decodeErrorResponse(std::string_view text) {
  Body body = std::make_shared<const ResponseBody>(text);
  Result<APIErrorResponse> response = readBody<APIErrorResponse>(body, TextLayout::Lines);
  if (!response) return Fail("decoding error response", std::move(response.error()));
  return response;
}

}  // namespace zelk::api
