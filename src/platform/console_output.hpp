// Standard output and error as zelk writes them: the program's bytes unchanged on every
// platform, so that both builds print the same report.
#pragma once

namespace zelk::platform {

// Readies standard output and error: on Windows, bytes go out untranslated (no "\r" added) and a
// console reads them as UTF-8 with escape sequences. Returns whether standard output understands
// escape sequences, so colour is only used where it shows as colour. Pair it with
// RestoreConsoleOutput before the process ends: the console belongs to the shell as well.
bool PrepareConsoleOutput();
void RestoreConsoleOutput();

}  // namespace zelk::platform
