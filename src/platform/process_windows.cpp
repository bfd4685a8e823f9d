#include <windows.h>

#include <algorithm>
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

Result<ProgramOutput> RunForOutput(const std::vector<std::string>& command, std::size_t limit) {
  if (command.empty()) return Fail("running a program: no program named");
  const std::string& program = command.front();
  std::optional<std::wstring> path = FindInPath(program);
  if (!path) return Fail(program + " not found");
  const auto failed = [&program](DWORD error) {
    return Fail("running " + program + ": " + SystemErrorText(error));
  };

  // Only the ends the program gets are inheritable: its output pipe and the null device.
  SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(SECURITY_ATTRIBUTES),
                                  .lpSecurityDescriptor = nullptr,
                                  .bInheritHandle = TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (CreatePipe(&readEnd, &writeEnd, &inheritable, 0) == 0) return failed(GetLastError());
  Handle reader(readEnd);
  Handle writer(writeEnd);
  SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
  Handle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!nul.valid()) return failed(GetLastError());

  std::wstring line = CommandLine(command);
  std::wstring environment = EnvironmentWithoutSecrets();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul.get();
  startup.hStdOutput = writer.get();
  startup.hStdError = nul.get();
  PROCESS_INFORMATION started{};
  if (CreateProcessW(path->c_str(), line.data(), nullptr, nullptr, TRUE,
                     CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr,
                     &startup, &started) == 0) {
    return failed(GetLastError());
  }
  Handle process(started.hProcess);
  Handle thread(started.hThread);
  // Ours closed, the pipe ends when the program's end does.
  writer.close();

  ProgramOutput output;
  char buffer[4096];
  DWORD got = 0;
  // Read to the end whatever is kept, so that the program never blocks on a full pipe.
  while (ReadFile(reader.get(), buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
    output.Out.append(buffer, std::min<std::size_t>(got, limit - output.Out.size()));
  }
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  if (GetExitCodeProcess(process.get(), &code) == 0) return failed(GetLastError());
  output.ExitCode = static_cast<int>(code);
  return output;
}

}  // namespace zelk::platform
