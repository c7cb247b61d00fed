// A private copy of a built deliverable (module and res folder) in a temporary folder, which a
// test may change before loading it. The host is shut down and the copy removed on destruction.
#pragma once

#include <filesystem>
#include <string>

#include "hostctl.h"
#include "plugin_paths.h"
#include "temp_folder.h"

struct ModuleCopy {
  TempFolder folder;  // removed after the destructor has shut the host down
  std::filesystem::path dir;
  std::string deliverable;

  ModuleCopy(const std::string& name, const std::string& caseName)
      : folder(name + "_test_" + caseName), dir(folder.path), deliverable(name) {
    std::filesystem::copy(BuiltDir(name), dir, std::filesystem::copy_options::recursive);
  }
  ~ModuleCopy() { hostctl::ShutdownHost(); }
  ModuleCopy(const ModuleCopy&) = delete;
  ModuleCopy& operator=(const ModuleCopy&) = delete;

  std::string Module() const { return (dir / ModuleFileName(deliverable)).string(); }
  // The deliverable's folder in the build's plug-ins folder.
  static std::filesystem::path BuiltDir(const std::string& name) {
    return std::filesystem::path(EnvironmentFolder("ORVEL_PLUGIN_DIR")) / name;
  }
};
