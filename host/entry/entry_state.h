// State the entry layer keeps for its own module: the host's table and the plug-in folder.
#pragma once

#include "c4d_plugin.h"

namespace entry {

// Keeps table and folder (a copy); FALSE when memory is short.
Bool Keep(const C4DHostTable* table, const char* folder);
// Frees the resource and the kept folder and forgets the table.
void Release();
Bool IsInitialised();

}  // namespace entry
