// The loader: opens plug-in modules and runs the entry protocol (c4d_plugin.h) on them.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "c4d_console.h"
#include "c4d_plugin.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_view.h"
#include "registry_internal.h"

namespace hostctl {

struct PluginModule {
  std::string path;    // absolute path of the library
  std::string folder;  // its folder, handed to the module at init
  void* handle = nullptr;
  LONG (*main)(LONG, void*, void*, void*) = nullptr;
  bool initialised = false;  // init accepted and no end sent since
};

namespace {

const C4DHostTable kHostTable = {C4D_HOST_VERSION};

std::vector<std::unique_ptr<PluginModule>>& Modules() {
  static auto* modules = new std::vector<std::unique_ptr<PluginModule>>;
  return *modules;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An entry of a plug-in folder that cannot be read (a link that loops, a folder without read
// permission) is named on the console and left out; the rest of the folder still loads.
void SkipEntry(const std::filesystem::path& path, const std::error_code& ec, int* skipped) {
  GePrint(String("Plug-in folder entry " + path.string() + " skipped: " + ec.message()));
  ++*skipped;
}

// The *-R110.so files under folder, sub-folders included (links to folders are not followed, so
// a link cannot lead the walk round in a circle); *skipped counts the entries left out.
void CollectModules(const std::filesystem::path& folder, std::vector<std::string>* paths, int* skipped) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) return SkipEntry(folder, ec, skipped);
  for (; it != end; it.increment(ec)) {
    const fs::path path = it->path();
    const fs::file_status own = it->symlink_status(ec);
    const fs::file_status target = !ec && fs::is_symlink(own) ? it->status(ec) : own;
    if (ec) {
      SkipEntry(path, ec, skipped);
      continue;
    }
    if (fs::is_directory(own)) CollectModules(path, paths, skipped);
    else if (fs::is_regular_file(target) && EndsWith(path.filename().string(), "-R110.so"))
      paths->push_back(path.string());
  }
  if (ec) SkipEntry(folder, ec, skipped);
}

}  // namespace

const C4DHostTable* HostTable() { return &kHostTable; }

PluginModule* OpenPluginModule(const std::string& path, std::string* error) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) {
    if (error) *error = "no such file";
    return nullptr;
  }
  // RTLD_LOCAL: each module keeps its own symbols (entry layer state, resources).
  void* handle = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) *error = dlerror();
    return nullptr;
  }
  // dlopen hands back the same handle for a module already open; running the protocol on it
  // again would end the first load's state.
  for (const auto& other : Modules()) {
    if (other->handle == handle) {
      dlclose(handle);
      if (error) *error = "already loaded";
      return nullptr;
    }
  }
  void* sym = dlsym(handle, "c4d_main");
  if (!sym) {
    if (error) *error = "no c4d_main";
    dlclose(handle);
    return nullptr;
  }
  auto m = std::make_unique<PluginModule>();
  m->path = resolved;
  m->folder = std::filesystem::path(resolved).parent_path().string();
  m->handle = handle;
  m->main = reinterpret_cast<LONG (*)(LONG, void*, void*, void*)>(sym);
  Modules().push_back(std::move(m));
  return Modules().back().get();
}

LONG CallPluginMain(PluginModule* m, LONG action, void* p1, void* p2, void* p3) {
  if (!m) return 0;
  hostreg::ModuleContext old =
      hostreg::SetCurrentModule({m, Filename(String(m->folder))});
  LONG r = m->main(action, p1, p2, p3);
  hostreg::SetCurrentModule(old);
  if (action == C4DPL_INIT_SYS && r == 1) m->initialised = true;
  if (action == C4DPL_END) m->initialised = false;
  return r;
}

namespace {
LONG SendMessageTo(PluginModule* m, LONG id, void* data) {
  return CallPluginMain(m, C4DPL_MESSAGE, reinterpret_cast<void*>(VLONG(id)), data, nullptr);
}
}  // namespace

LONG SendPluginMessage(LONG id, void* data) {
  LONG answered = 0;
  for (const auto& m : Modules())
    if (m->initialised && SendMessageTo(m.get(), id, data)) ++answered;
  return answered;
}

void UnloadPluginModule(PluginModule* m) {
  auto& modules = Modules();
  auto it = std::find_if(modules.begin(), modules.end(), [&](const auto& p) { return p.get() == m; });
  if (it == modules.end()) return;
  // A tool of the module that is still active is left first: its dialog and FreeTool run the
  // module's code.
  const PluginRecord* active = FindPluginRecord(ActiveToolId());
  if (active && active->module == m) DeactivateTool();
  // The module hears that it ends while its instances still stand; then the instances go, whose
  // destructors may still use the plug-in's globals, which PluginEnd frees.
  if (m->initialised) SendMessageTo(m, C4DPL_MSG_ENDACTIVITY, nullptr);
  hostreg::RemoveModuleRecords(m);
  if (m->initialised) CallPluginMain(m, C4DPL_END, nullptr, nullptr, nullptr);
  dlclose(m->handle);
  modules.erase(it);
}

Bool LoadPlugin(const std::string& path) {
  std::string error;
  PluginModule* m = OpenPluginModule(path, &error);
  if (!m) {
    GePrint(String("Could not load plug-in " + path + ": " + error));
    return FALSE;
  }
  auto fail = [&](const std::string& why) {
    GePrint(String("Plug-in " + m->path + " " + why + "; unloaded"));
    UnloadPluginModule(m);
    return FALSE;
  };
  LONG r = CallPluginMain(m, C4DPL_INIT_SYS, const_cast<C4DHostTable*>(&kHostTable),
                          const_cast<char*>(m->folder.c_str()), nullptr);
  if (r != 1) return fail("refused to load (" + std::to_string(r) + ")");
  if (!CallPluginMain(m, C4DPL_MESSAGE, reinterpret_cast<void*>(VLONG(C4DPL_MSG_RESOURCES)),
                      nullptr, nullptr))
    return fail("could not load its resources");
  if (!CallPluginMain(m, C4DPL_INIT, nullptr, nullptr, nullptr)) return fail("failed to start");
  return TRUE;
}

LoadResult LoadPluginsIn(const std::string& folder) {
  LoadResult result;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    const bool there = std::filesystem::exists(folder, ec);
    GePrint(String("Plug-in folder " + folder + (there ? " is not a folder" : " not found")));
    result.failed = 1;
    return result;
  }
  std::vector<std::string> paths;
  CollectModules(folder, &paths, &result.skipped);
  std::sort(paths.begin(), paths.end());
  for (const std::string& p : paths) {
    // A module loaded already (by path) stays as it is: the folder adds only what is missing.
    char resolved[PATH_MAX];
    const bool loaded = realpath(p.c_str(), resolved) &&
                        std::any_of(Modules().begin(), Modules().end(), [&](const auto& m) { return m->path == resolved; });
    if (loaded) continue;
    if (LoadPlugin(p)) ++result.loaded;
    else ++result.failed;
  }
  return result;
}

std::vector<std::string> LoadedPlugins() {
  std::vector<std::string> out;
  for (const auto& m : Modules()) out.push_back(m->path);
  return out;
}

void ShutdownHost() {
  // The active tool is left while its module is still loaded.
  DeactivateTool();
  auto& modules = Modules();
  while (!modules.empty()) UnloadPluginModule(modules.back().get());
  hostreg::ClearRegistry();
}

}  // namespace hostctl
