// The module's own state. Built with hidden visibility into every plug-in, so each loaded module
// has its own resource and folder even though they share the host library.
#include <cstring>

#include "c4d_memory.h"
#include "c4d_resource.h"
#include "entry_state.h"

GeResource resource;

namespace {

const C4DHostTable* g_table = nullptr;
char* g_folder = nullptr;  // from the host allocator, so leaks of it show in the accounting

}  // namespace

namespace entry {

Bool Keep(const C4DHostTable* table, const char* folder) {
  const size_t n = std::strlen(folder) + 1;
  char* copy = static_cast<char*>(GeAllocNoClear(VLONG(n)));
  if (!copy) return FALSE;
  std::memcpy(copy, folder, n);
  GeFree(g_folder);
  g_folder = copy;
  g_table = table;
  return TRUE;
}

void Release() {
  resource.Free();
  GeFree(g_folder);
  g_table = nullptr;
}

Bool IsInitialised() { return g_table != nullptr; }

}  // namespace entry

String GeLoadString(LONG id) { return resource.LoadString(id); }

Filename GeGetPluginPath() { return g_folder ? Filename(g_folder) : Filename(); }

LONG GetC4DVersion() { return g_table ? g_table->version : 0; }
