#include "api/decode.hpp"

#include <simdjson.h>

#include <string>
#include <utility>

#include "api/json_fields.hpp"
#include "api/record_schemas.hpp"
#include "api/utf8_repair.hpp"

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

// Parses `body`, then reads its root into a Record in one walk. The parser is reused by
// each thread so that its buffers, sized for the largest body so far, are not reallocated
// on every refresh. A padded body is parsed where it lies; any other is copied first.
template <class Record>
Result<Record> readBody(std::string_view body, bool padded) {
  thread_local simdjson::dom::parser parser;
  simdjson::dom::element root;
  simdjson::error_code error = parser.parse(body.data(), body.size(), !padded).get(root);
  // The parser refuses ill-formed UTF-8, but one broken byte in a job name should not hide
  // a whole run list: parse a repaired copy instead. The parser checks UTF-8 anyway, so
  // well-formed bodies pay nothing for this.
  std::string repaired;
  if (error == simdjson::UTF8_ERROR) {
    repaired = ReplaceInvalidUTF8(body);
    error = parser.parse(repaired.data(), repaired.size()).get(root);
  }
  if (error != simdjson::SUCCESS) return Fail(parseErrorText(error));
  Record record;
  if (json::Status status = json::readValue(root, record); !status) {
    return Fail(status.error().Text());
  }
  return record;
}

}  // namespace

template <class T>
Result<T> decode(const ResponseBody& body) {
  Result<Envelope<T>> envelope = readBody<Envelope<T>>(body.View(), true);
  if (!envelope) return Fail("decoding response", std::move(envelope.error()));
  return std::move(envelope->Data);
}

template Result<std::vector<domain::PipelineRun>> decode(const ResponseBody&);
template Result<domain::PipelineRun> decode(const ResponseBody&);
template Result<std::vector<domain::Connection>> decode(const ResponseBody&);
template Result<std::vector<domain::Repository>> decode(const ResponseBody&);
template Result<domain::DORAMetrics> decode(const ResponseBody&);
template Result<domain::CostMetrics> decode(const ResponseBody&);
template Result<domain::PerformanceMetrics> decode(const ResponseBody&);

Result<APIErrorResponse> decodeErrorResponse(std::string_view body) {
  Result<APIErrorResponse> response = readBody<APIErrorResponse>(body, false);
  if (!response) return Fail("decoding error response", std::move(response.error()));
  return response;
}

}  // namespace zelk::api
