// c4d_main: the module's only export. Action codes and arguments: c4d_plugin.h.
#include "c4d_plugin.h"
#include "entry_state.h"

// Dispatches the host's calls by action code. C4DPL_INIT_SYS must come first: it refuses a missing
// table, an older host version or an empty folder, then keeps them, and until then every other
// action answers 0. C4DPL_MESSAGE reads p1 as the message id, and C4DPL_END runs PluginEnd before
// releasing the kept state.
extern "C" __attribute__((visibility("default"))) LONG c4d_main(LONG action, void* p1, void* p2,
                                                               void*) {
  switch (action) {
    case C4DPL_INIT_SYS: {
      const C4DHostTable* table = static_cast<const C4DHostTable*>(p1);
      const char* folder = static_cast<const char*>(p2);
      if (!table || table->version < C4D_MIN_HOST_VERSION || !folder || !folder[0])
        return C4DPL_REFUSED;
      return entry::Keep(table, folder) ? 1 : 0;
    }
    case C4DPL_MESSAGE:
      if (!entry::IsInitialised()) return 0;
      return PluginMessage(LONG(reinterpret_cast<VLONG>(p1)), p2) ? 1 : 0;
    case C4DPL_INIT:
      if (!entry::IsInitialised()) return 0;
      return PluginStart() ? 1 : 0;
    case C4DPL_END:
      if (!entry::IsInitialised()) return 0;
      PluginEnd();
      entry::Release();
      return 1;
    default:
      return 0;
  }
}
