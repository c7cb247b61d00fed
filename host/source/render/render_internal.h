// What the render area's sources share.
#pragma once

#include "c4d.h"
#include "c4d_description.h"

namespace render {

// The parameter change of shader and material nodes: the plain change, then
// MSG_DESCRIPTION_POSTSETPARAMETER with the parameter's id when it succeeded.
inline Bool SetParameterAndNotify(BaseList2D* node, const DescID& id, const GeData& data, LONG flags) {
  if (!node->BaseList2D::SetParameter(id, data, flags)) return FALSE;
  DescID changed = id;
  node->Message(MSG_DESCRIPTION_POSTSETPARAMETER, &changed);
  return TRUE;
}

}  // namespace render
