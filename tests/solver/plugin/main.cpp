// A module only tests load: it links the solver library the way the smoothing plug-in does and
// answers kSolveMessage with a direct solve.
#include "c4d.h"
#include "c4d_plugin.h"
#include "mydirectsolverwrapper.h"
#include "solve_message.h"

Bool PluginStart() { return TRUE; }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) {
  switch (id) {
    case C4DPL_MSG_NONE:
    case C4DPL_MSG_RESOURCES:  // no resources of its own
      return TRUE;
    case kSolveMessage: {
      auto* r = static_cast<SolveRequest*>(data);
      if (!r) return FALSE;
      r->result = SimpleDirectSolveMulti(r->n, r->n, r->rowptr, r->colind, r->values, r->nrhs, r->b, r->x, 1,
                                         nullptr);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
