// Decoding a gzip body piece by piece as it arrives, for a transport that does not decode on its
// own (WinHTTP decodes only on some Windows versions, so zelk asks for gzip itself and decodes
// the same way everywhere). The decoded bytes go out in bounded pieces, so the receiver's size
// and time limits act while a small body inflates, long before it would fill memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace zelk::api {

class GzipInflater {
 public:
  // Receives each decoded piece; false stops the decoding.
  using Sink = std::function<bool(std::string_view)>;

  GzipInflater();
  ~GzipInflater();
  GzipInflater(const GzipInflater&) = delete;
  GzipInflater& operator=(const GzipInflater&) = delete;

  // Decodes the next compressed bytes. Fails on bytes that are not gzip; returns false without
  // an error when the sink stopped it.
  Result<bool> Feed(std::string_view compressed, const Sink& sink);
  // Whether the compressed stream has ended where it should: a body cut short does not.
  bool Complete() const;

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

}  // namespace zelk::api
