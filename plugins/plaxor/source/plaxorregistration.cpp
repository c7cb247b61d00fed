/*
 * Keeps the plug-in's registration order as a static table of named registration functions and
 * runs it at start through RunRegistrations, printing a message when that fails.
 */
#include "plaxorregistration.h"

#include "agenerator.h"
#include "tuvmapdata.h"

const PluginRegistration* PlaxorRegistrations(LONG* count) {
  static const PluginRegistration kOrder[] = {
      {"RegisterAGenerator", RegisterAGenerator},
      {"RegisterTuvwmap", RegisterTuvwmap},
  };
  *count = LONG(sizeof kOrder / sizeof kOrder[0]);
  return kOrder;
}

Bool StartPlaxor() {
  LONG count = 0;
  const PluginRegistration* list = PlaxorRegistrations(&count);
  if (RunRegistrations(list, count)) return TRUE;
  GePrint("failed to register Plaxor");
  return FALSE;
}
