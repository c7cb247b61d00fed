/*
 * Runs a module's registration table, printing one console line when an entry fails, and gives the
 * default answers to the host's messages.
 */
#include "orvel_entry.h"

#include "c4d.h"

Bool RunRegistrations(const PluginRegistration* list, LONG count) {
  for (LONG i = 0; i < count; ++i)
    if (!list[i].run()) return FALSE;
  return TRUE;
}

Bool RunRegistrations(const PluginRegistration* list, LONG count, const char* failureLine) {
  if (RunRegistrations(list, count)) return TRUE;
  if (failureLine) GePrint(String(failureLine));
  return FALSE;
}

Bool DefaultPluginMessage(LONG id, void*) {
  switch (id) {
    case C4DPL_MSG_NONE: return TRUE;
    // Loads into the module's own resource, which entry::Release frees again at C4DPL_END.
    case C4DPL_MSG_RESOURCES: return resource.Init();
    default: return FALSE;
  }
}
