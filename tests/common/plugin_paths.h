// Where the build puts loadable modules: <folder>/<name>/<name>-R110.so. Tests find the folders in
// the environment ctest gives them (orvel_add_test sets both variables).
#pragma once

#include <cstdlib>
#include <string>

// The file name of module `name`, e.g. "smooth-R110.so".
inline std::string ModuleFileName(const std::string& name) { return name + "-R110.so"; }

inline std::string ModulePath(const std::string& folder, const std::string& name) {
  return folder + "/" + name + "/" + ModuleFileName(name);
}

// The folder of a variable of the test environment; "" when it is not set, so a load fails
// with the path named instead of the test crashing.
inline std::string EnvironmentFolder(const char* variable) {
  const char* dir = std::getenv(variable);
  return dir ? dir : "";
}

// A deliverable's module in the build's plug-ins folder, e.g. PluginModulePath("smooth").
inline std::string PluginModulePath(const std::string& deliverable) {
  return ModulePath(EnvironmentFolder("ORVEL_PLUGIN_DIR"), deliverable);
}

// A module only tests load, e.g. TestPluginModulePath("testplugin").
inline std::string TestPluginModulePath(const std::string& name) {
  return ModulePath(EnvironmentFolder("ORVEL_TEST_PLUGIN_DIR"), name);
}
