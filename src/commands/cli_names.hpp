// The names of the command framework that the commands are written with, declared in this
// module's namespace once: every command builds a `Command` over `Args` and `IO`, and most of
// them share the `--json`, report and number flags, so each file would otherwise repeat the
// same list.
#pragma once

#include "cli/background.hpp"
#include "cli/command.hpp"
#include "cli/io.hpp"
#include "cli/json_flag.hpp"
#include "cli/number_flags.hpp"
#include "cli/report_output.hpp"

namespace zelk::commands {

using cli::AddIntegerOption;
using cli::AddJsonFlag;
using cli::AddNoPagerFlag;
using cli::AddNumberOption;
using cli::Args;
using cli::CheckJsonFields;
using cli::Command;
using cli::InvalidFlagValue;
using cli::IO;
using cli::JsonFlag;
using cli::kPositiveSeconds;
using cli::kWholeDays;
using cli::LearnBackground;
using cli::NewCommand;
using cli::PrintJson;
using cli::ReportOutput;
using cli::TextsFor;

}  // namespace zelk::commands
