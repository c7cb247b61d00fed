// A private copy of a built deliverable (module and res folder) in a temporary folder, which a
// test may change before loading it. The host is shut down and the copy removed on destruction.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "hostctl.h"
#include "plugin_paths.h"

struct ModuleCopy {
  std::filesystem::path dir;
  std::string deliverable;

  ModuleCopy(const std::string& name, const std::string& caseName) : deliverable(name) {
    namespace fs = std::filesystem;
    dir = fs::temp_directory_path() / (name + "_test_" + caseName + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(BuiltDir(name), dir, fs::copy_options::recursive);
  }
  ~ModuleCopy() {
    hostctl::ShutdownHost();
    std::filesystem::remove_all(dir);
  }
  ModuleCopy(const ModuleCopy&) = delete;
  ModuleCopy& operator=(const ModuleCopy&) = delete;

  std::string Module() const { return (dir / ModuleFileName(deliverable)).string(); }
  // The deliverable's folder in the build's plug-ins folder.
  static std::filesystem::path BuiltDir(const std::string& name) {
    return std::filesystem::path(EnvironmentFolder("ORVEL_PLUGIN_DIR")) / name;
  }
};
