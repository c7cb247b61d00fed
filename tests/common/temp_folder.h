// A private temporary folder for a test's files, removed with everything in it when the test ends,
// so that tests running in parallel never share a path.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

// The bytes of the file at path; "" when it does not read.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TempFolder {
  // The folder's name is the prefix and six random characters.
  explicit TempFolder(const std::string& prefix = "orvel") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string operator/(const std::string& name) const { return path + "/" + name; }

  // Everything below the folder, links not followed, names relative to it: "<name> = <bytes>" for
  // a file, "<name> -> <text>" for a link, "<name>/" for a folder. Two equal snapshots mean that
  // nothing was made, removed or changed.
  std::set<std::string> Snapshot() const {
    std::set<std::string> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path)) {
      const std::string name = e.path().lexically_relative(path).string();
      if (e.is_symlink()) {
        all.insert(name + " -> " + std::filesystem::read_symlink(e.path()).string());
      } else if (e.is_regular_file()) {
        all.insert(name + " = " + FileBytes(e.path().string()));
      } else {
        all.insert(name + "/");
      }
    }
    return all;
  }

  std::string path;  // empty when no folder could be made
};
