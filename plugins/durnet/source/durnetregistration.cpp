#include "durnetregistration.h"

#include "durnet.h"

const PluginRegistration* DurnetRegistrations(LONG* count) {
  static const PluginRegistration kOrder[] = {
      {"RegisterDurnet", RegisterDurnet},
  };
  *count = LONG(sizeof kOrder / sizeof kOrder[0]);
  return kOrder;
}
