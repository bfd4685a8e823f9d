// What every program zelk starts on Windows is given: a path found without looking in the
// application's or the working folder, a command line that its own parsing splits back into
// our arguments, and our environment without the API key.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelk::platform {

// `folder`\`name` (`name` alone when `folder` is empty), with ".exe" added when the name's last
// part has no extension, when that is a file.
std::optional<std::wstring> ProgramIn(const std::wstring& folder, const std::wstring& name);

// A name with a folder in it is the user's own choice of program and is taken as it is. A bare
// name is looked for in the absolute folders of PATH alone: the system's own search would look
// in the application's folder and the working folder first, where a planted program (a
// less.exe, a git.exe in a repository) would then run.
std::optional<std::wstring> FindInPath(const std::string& program);

// `command` (the program, then its arguments) as one command line, each argument quoted where
// it needs to be.
std::wstring CommandLine(const std::vector<std::string>& command);

// Our environment block without ZELK_API_KEY (in any case), which is nobody else's to read:
// entries each ended by a null, the block by one more.
std::wstring EnvironmentWithoutSecrets();

}  // namespace zelk::platform
