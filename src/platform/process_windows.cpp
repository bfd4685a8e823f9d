#include <windows.h>

#include <optional>

#include "platform/child_process_windows.hpp"
#include "platform/handle_windows.hpp"
#include "platform/process.hpp"
#include "platform/system_error_windows.hpp"
#include "platform/wide_text_windows.hpp"

namespace zelk::platform {
namespace {

// The program in the system folder, and only there: a search of the path would look in the
// application's folder and the working folder first, where anyone who can leave a file (a
// download, an unpacked archive) could plant a rundll32.exe that zelk would then run.
std::optional<std::wstring> findProgram(const std::wstring& program) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return ProgramIn(std::wstring(folder, length), program);
}

}  // namespace

Result<> StartDetached(const std::vector<std::string>& command) {
  if (command.empty()) return Fail("starting a program: no program named");
  const std::string& program = command.front();
  std::optional<std::wstring> path = findProgram(ToWide(program));
  if (!path) return Fail(program + " not found");

  std::wstring line = CommandLine(command);
  std::wstring environment = EnvironmentWithoutSecrets();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // No console of its own or ours, a process group of its own (our ctrl+c is not its), and no
  // handle inherited: its standard streams are nothing.
  const DWORD flags = DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT;
  if (CreateProcessW(path->c_str(), line.data(), nullptr, nullptr, FALSE, flags, environment.data(),
                     nullptr, &startup, &started) == 0) {
    return Fail("starting " + program + ": " + SystemErrorText(GetLastError()));
  }
  // Never waited for: closing our handles lets the system forget it when it ends.
  Handle process(started.hProcess);
  Handle thread(started.hThread);
  return {};
}

}  // namespace zelk::platform
