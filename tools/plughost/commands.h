// plughost's sub-commands. A command is one file that defines its row (`const Command k...`),
// and one line in the table of commands.cpp; what commands share lies in outputs.h, reporting.h,
// plugins.h, scene.h, idsettings.h and posteffect.h. A row declares the command's arguments,
// options and settings: the parser (arguments.h), the usage text and `help` all read them from
// there.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"

namespace plughost {

struct Context {
  std::string exeDir;  // folder of the plughost program
  std::string defaultPluginDir;  // the build tree's plug-ins folder (exeDir/../plugins)
};

// Runs with the command line read against the row; returns the process exit code.
typedef int (*CommandFn)(const Args& args, const Context& ctx);
// Writes one sample's files into outdir (made already); returns the exit code.
typedef int (*SampleFn)(const std::string& outdir, const Context& ctx);

// One sample of `plughost samples`: its name, the deliverables it needs (a sample whose module is
// not built is skipped with a line saying so) and what writes it. The first deliverable it needs
// is the one it belongs to, by which `samples --only` picks it.
struct Sample {
  const char* name;
  std::vector<const char*> needs;
  SampleFn write;
};

// Fills *out with the parameters that a command's settings set, for help: those of the node
// made from `extra` (help's arguments after the command's name, such as a plug-in id). False when
// there is no such node (after printing why, when a plug-in was named).
struct ParamTable;
typedef bool (*DescribeFn)(const std::vector<std::string>& extra, const Context& ctx, ParamTable* out);

struct Command {
  const char* name;
  const char* help;  // what it does, in a sentence or two
  std::vector<ArgSpec> positionals;
  std::vector<ArgSpec> options;
  SettingsSpec settings;
  CommandFn run;
  std::vector<Sample> samples;  // run by `plughost samples`, in table order
  DescribeFn describe = nullptr;
};

const std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);  // NULL for none

// Every command with its usage (plughost without a command, `plughost --help`, `plughost help`).
void PrintOverview(std::FILE* to);
// One command's usage, arguments, options and settings, with the ranges of the parameters they
// set when the command can describe them (`help <command> [extra]`, `<command> --help`). False,
// with nothing printed but why, when `extra` names a plug-in the command cannot describe.
bool PrintHelp(const Command& cmd, const std::vector<std::string>& extra, const Context& ctx);

}  // namespace plughost
