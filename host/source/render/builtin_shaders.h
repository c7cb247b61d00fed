// The host's own shader types (Xcolor, Xbitmap), made by BaseShader::Alloc without the registry.
#pragma once

#include "c4d_nodedata.h"

namespace render {

Bool IsBuiltinShader(LONG type);
// A new instance of the built-in shader type, or NULL (unknown type, short memory).
NodeData* AllocBuiltinShader(LONG type);

}  // namespace render
