// A program planted where a careless search would find it: when run, it leaves a file named
// after itself with ".ran" added, so a test can tell that it ran. The file holds what it read on
// its standard input and then, when it was given one, its ZELK_API_KEY variable, so that it also
// stands in for a pager.
#include <windows.h>

int main() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH - 8);
  if (length == 0) return 1;
  lstrcatW(path, L".ran");
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  char buffer[4096];
  DWORD count = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (input != nullptr && ReadFile(input, buffer, sizeof buffer, &count, nullptr) != 0 &&
         count > 0) {
    WriteFile(file, buffer, count, &count, nullptr);
  }
  const DWORD keyLength = GetEnvironmentVariableA("ZELK_API_KEY", buffer, sizeof buffer);
  if (keyLength > 0 && keyLength < sizeof buffer) {
    WriteFile(file, "ZELK_API_KEY=", 13, &count, nullptr);
    WriteFile(file, buffer, keyLength, &count, nullptr);
  }
  CloseHandle(file);
  return 0;
}
