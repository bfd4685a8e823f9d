/*
 * Inflates a gzip body with zlib, whose state lives in Stream between Feed calls, so the input may
 * be split at any byte. Feed hands the sink decoded pieces of at most 64 KiB and records the end
 * of the stream, which Complete reports.
 */
#include <zlib.h>

#include <array>

#include "api/http/gzip_inflater.hpp"

namespace zelk::api {

struct GzipInflater::Stream {
  z_stream Z{};
  bool Ready = false;
  bool Ended = false;
};

GzipInflater::GzipInflater() : stream_(std::make_unique<Stream>()) {
  // 15 window bits plus 16 accept the gzip wrapper only.
  stream_->Ready = inflateInit2(&stream_->Z, 15 + 16) == Z_OK;
}

GzipInflater::~GzipInflater() {
  if (stream_->Ready) inflateEnd(&stream_->Z);
}

Result<bool> GzipInflater::Feed(std::string_view compressed, const Sink& sink) {
  if (!stream_->Ready) return Fail(Error("out of memory"));
  z_stream& z = stream_->Z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  std::array<char, 64 * 1024> out;
  while (!stream_->Ended) {
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR means only that zlib could make no progress with the input it has, so it ends
    // the loop below instead of failing the body.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      return Fail(Error(z.msg != nullptr ? z.msg : "the gzip body is damaged"));
    }
    stream_->Ended = status == Z_STREAM_END;
    // With 60000 of the 65536 bytes still free, 5536 were decoded.
    const std::size_t produced = out.size() - z.avail_out;
    if (produced > 0 && !sink({out.data(), produced})) return false;
    // A full output buffer may leave decoded bytes inside zlib: go on until it has room left.
    if (status == Z_BUF_ERROR || (z.avail_in == 0 && z.avail_out > 0)) break;
  }
  return true;
}

bool GzipInflater::Complete() const { return stream_->Ended; }

}  // namespace zelk::api
