// The kinds of the errors after which main exits with a status other than 1, as shells and CI
// read them.
#pragma once

namespace zelk::cli {

// ctrl+c while watching: main exits with status 130, which shells report for an interrupted
// command, without printing anything more.
struct Interrupted {};

// A watch that gave up at its time-out: main prints the line and exits with status 124, the
// status of timeout(1), so a script tells "still running" from "failed".
struct TimedOut {};

}  // namespace zelk::cli
