// Entry functions of the clipboard commands.
#include "clipboard.h"
#include "orvel_entry.h"
#include "varnixcommands.h"

static const PluginRegistration kRegistrations[] = {{"RegisterVarnix", RegisterVarnix}};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

// Message 0 is not answered TRUE here, unlike in the other modules; 1001 comes before the module
// is unloaded and frees the clipboard.
Bool PluginMessage(LONG id, void* data) {
  switch (id) {
    case C4DPL_MSG_RESOURCES: return DefaultPluginMessage(id, data);
    case C4DPL_MSG_ENDACTIVITY: FreeClipboard(); return TRUE;
    default: return FALSE;
  }
}
