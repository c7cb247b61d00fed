// plughost's sub-commands. To add one, write a function of this shape and add a row to the table
// in commands.cpp.
#pragma once

#include <string>
#include <vector>

#include "c4d_types.h"

namespace plughost {

struct Context {
  std::string exeDir;  // folder of the plughost program
  std::string defaultPluginDir;  // the build tree's plug-ins folder (exeDir/../plugins)
};

// Runs with the arguments after the command's name; returns the process exit code.
typedef int (*CommandFn)(const std::vector<std::string>& args, const Context& ctx);

struct Command {
  const char* name;
  const char* usage;  // arguments, for the help text
  const char* help;
  CommandFn run;
};

const std::vector<Command>& Commands();

// An option's number: the whole text must be one integer of the LONG range.
bool ParseLongArg(const std::string& text, LONG* out);


}  // namespace plughost
