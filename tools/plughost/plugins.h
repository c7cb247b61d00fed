// The deliverables a command needs, loaded from the plug-ins folder. Errors are printed here (to
// standard error); the callers only pick the exit code.
#pragma once

#include <string>

#include "c4d.h"

namespace plughost {

// <pluginDir>/<deliverable>/<deliverable>-R110.so, where the build puts a deliverable's module.
std::string DeliverableModule(const std::string& pluginDir, const std::string& deliverable);
// Loads that module unless it is loaded already. On failure prints why in one line: the host's
// reason ("Could not load plug-in <path>: no such file"), else "the <deliverable> plug-in did not
// load (<path>)".
bool LoadDeliverable(const std::string& pluginDir, const std::string& deliverable);
// "<id> (<registered name>)", or "<id>" for an id nothing registered, for messages.
std::string PluginLabel(LONG id);
// Loads every module under the folder that is not loaded yet; false after printing "no
// plug-ins folder <folder>" when there is no such folder.
bool LoadPluginFolder(const std::string& folder);

}  // namespace plughost
