// plughost's sub-commands. A command is one file that defines its row (`const Command k...`),
// and one line in the table of commands.cpp; the session helper (session.h) holds what commands
// share.
#pragma once

#include <string>
#include <vector>

namespace plughost {

struct Context {
  std::string exeDir;  // folder of the plughost program
  std::string defaultPluginDir;  // the build tree's plug-ins folder (exeDir/../plugins)
};

// Runs with the arguments after the command's name; returns the process exit code.
typedef int (*CommandFn)(const std::vector<std::string>& args, const Context& ctx);
// Writes the command's sample files into outdir (made already); returns the exit code.
typedef int (*SampleFn)(const std::string& outdir, const Context& ctx);

struct Command {
  const char* name;
  const char* usage;  // arguments, for the help text
  const char* help;
  CommandFn run;
  SampleFn sample;  // run by `plughost samples`, in table order; NULL for none
  // The deliverable the sample needs: when its module is not built the sample is skipped with a
  // line rather than failing. NULL when the sample needs none or decides itself.
  const char* sampleNeeds = nullptr;
};

const std::vector<Command>& Commands();

}  // namespace plughost
