// Controls of linked shaders: what HandleInitialChannel was asked (docs/host/rendering.md,
// "Linked shaders").
#pragma once

#include <vector>

#include "c4d_types.h"

namespace hostctl {

struct InitialChannelCall {
  LULONG node = 0;  // serial of the calling node (GetNodeIdentity), 0 for NULL
  LONG id = 0;      // the link parameter it named
  LONG type = 0;    // the message it was handling
};

// Every HandleInitialChannel call since the last ClearInitialChannelCalls, in call order.
std::vector<InitialChannelCall> InitialChannelCalls();
void ClearInitialChannelCalls();

}  // namespace hostctl
