// The UV-to-mesh plug-in's start: one registration function, RegisterDurnet (durnet.h), which
// registers the UV copy tag and the three commands in that order.
#pragma once

#include "orvel_entry.h"

const PluginRegistration* DurnetRegistrations(LONG* count);
