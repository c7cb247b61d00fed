/*
 * Builds, loads and labels the host's plug-in modules. A deliverable's module path comes from the
 * plug-in folder and its name; LoadDeliverable checks it against the modules the host already
 * lists before loading it through QuietHost, so the host's console reason becomes the single error
 * line.
 */
#include "plugins.h"

#include <cstdio>
#include <filesystem>

#include "c4d_registry.h"
#include "hostctl.h"
#include "reporting.h"

namespace plughost {

std::string DeliverableModule(const std::string& pluginDir, const std::string& deliverable) {
  // For example "/p" and "plaxor" give "/p/plaxor/plaxor-R110.so".
  return (std::filesystem::path(pluginDir) / deliverable / (deliverable + "-R110.so")).string();
}

bool LoadDeliverable(const std::string& pluginDir, const std::string& deliverable) {
  const std::string module = DeliverableModule(pluginDir, deliverable);
  // The host keeps modules by their resolved path.
  std::error_code ec;
  // If resolving fails, ec is set and the match on the path as built still applies.
  const std::string resolved = std::filesystem::weakly_canonical(module, ec).string();
  for (const std::string& loaded : hostctl::LoadedPlugins())
    if (loaded == module || loaded == resolved) return true;
  // The host tells why a module did not load on its console; that line is the error, shown once.
  std::string reason;
  if (QuietHost([&] { return hostctl::LoadPlugin(module) != FALSE; }, &reason)) return true;
  // Used only when the host's console gave no reason.
  if (reason.empty()) reason = "the " + deliverable + " plug-in did not load (" + module + ")";
  std::fprintf(stderr, "%s\n", Utf8(reason).c_str());
  return false;
}

std::string PluginLabel(LONG id) {
  const PluginRecord* record = FindPluginRecord(id);
  const std::string name = record ? Utf8(record->name.std()) : std::string();
  // For example id 1000 with a record named "X" gives "1000 (X)"; with no record, or an empty
  // name, just "1000".
  return std::to_string(id) + (name.empty() ? "" : " (" + name + ")");
}

bool LoadPluginFolder(const std::string& folder) {
  if (!std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "no plug-ins folder %s\n", folder.c_str());
    return false;
  }
  // Returns true once the folder exists, whatever this call loads.
  hostctl::LoadPluginsIn(folder);
  return true;
}

}  // namespace plughost
