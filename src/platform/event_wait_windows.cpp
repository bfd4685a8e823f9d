#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>

#include "platform/event_wait.hpp"
#include "platform/system_error_windows.hpp"

namespace zelk::platform {
namespace {

HANDLE handleOf(Waitable waitable) { return reinterpret_cast<HANDLE>(waitable.Native); }

}  // namespace

// The console's input handle is signalled while input records are waiting.
Waitable WaitableInput(int fd) { return Waitable{_get_osfhandle(fd)}; }

// A manual-reset event: it stays set until cleared, as the pipe of the POSIX build stays
// readable until drained. Both ends are the one event.
Result<std::unique_ptr<Waker>> Waker::New() {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) return Fail("creating an event: " + SystemErrorText(GetLastError()));
  const auto native = reinterpret_cast<std::intptr_t>(event);
  return std::unique_ptr<Waker>(new Waker(native, native));
}

Waker::~Waker() { CloseHandle(reinterpret_cast<HANDLE>(wait_)); }

void Waker::Raise() const noexcept { SetEvent(reinterpret_cast<HANDLE>(raise_)); }

void Waker::Clear() const { ResetEvent(reinterpret_cast<HANDLE>(wait_)); }

Waitable Waker::Handle() const { return Waitable{wait_}; }

Result<ReadySet> WaitForAny(std::span<const Waitable> watched,
                            std::optional<std::chrono::milliseconds> timeout) {
  std::array<HANDLE, kMaxWaitables> handles{};
  const std::size_t count = std::min(watched.size(), kMaxWaitables);
  std::transform(watched.begin(), watched.begin() + static_cast<std::ptrdiff_t>(count),
                 handles.begin(), handleOf);
  const DWORD timeoutMs =
      timeout ? static_cast<DWORD>(std::clamp<std::int64_t>(timeout->count(), 0, INFINITE - 1))
              : INFINITE;
  ReadySet ready;
  const DWORD woken =
      WaitForMultipleObjects(static_cast<DWORD>(count), handles.data(), FALSE, timeoutMs);
  if (woken == WAIT_TIMEOUT) return ready;
  if (woken == WAIT_FAILED) {
    return Fail("waiting for input: " + SystemErrorText(GetLastError()));
  }
  // The wait names only the first ready handle; the others are asked without waiting, which
  // takes nothing from them (none of them is an auto-reset event).
  for (std::size_t i = 0; i < count; ++i) {
    ready[i] = WaitForSingleObject(handles[i], 0) == WAIT_OBJECT_0;
  }
  return ready;
}

}  // namespace zelk::platform
