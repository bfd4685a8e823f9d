/*
 * Turns an error code into UTF-8 text through FormatMessageW, or into its number when the system
 * has no message: "error 99999".
 */
#include "platform/system_error_windows.hpp"

#include <windows.h>

#include "platform/wide_text_windows.hpp"

namespace zelk::platform {

std::string SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text =
      length > 0 ? FromWide(std::wstring_view(buffer, length)) : "error " + std::to_string(code);
  // The system allocated this buffer, so it is freed here, once copied; after a failure it is
  // still null, which LocalFree accepts.
  LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

}  // namespace zelk::platform
