// Standard output as the commands write it, keeping the system's reason for the first write
// that failed. The stream alone only knows that something failed: by the time main looks, errno
// has long been overwritten, and a report larger than the output buffer fails in mid-command.
#pragma once

#include <streambuf>
#include <string>

namespace zelk::commands {

// Passes every write straight on to `inner` (unbuffered here; `inner` buffers).
class FailureRecordingBuffer : public std::streambuf {
 public:
  explicit FailureRecordingBuffer(std::streambuf& inner) : inner_(inner) {}

  // The system's wording for why the first failed write failed ("No space left on device");
  // empty while every write has succeeded.
  const std::string& FailureReason() const { return reason_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void noteFailure(int error);

  std::streambuf& inner_;
  std::string reason_;
};

}  // namespace zelk::commands
