// The texture-scattering shader's host glue: registration, parameters, messages to the linked
// shaders and their render lifecycle. The scattering is in scattershading.h (what it reads of the
// render) and pelmirescatter.h (the maths).
#pragma once

#include "c4d.h"
#include "c4d_plugin.h"
#include "scattershading.h"

namespace pelmire {

class PelmireData : public ShaderData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  LONG GetRenderInfo(BaseShader* sh) override;
  // Reads the settings and prepares the linked shaders (thing, mask, density, size). When one
  // fails, those prepared before it are released again and its result is returned.
  LONG InitRender(BaseShader* sh, InitRenderStruct* irs) override;
  void FreeRender(BaseShader* sh) override;
  Vector Output(BaseShader* sh, ChannelData* cd) override;

 private:
  ScatterSettings settings_;
  ScatterLinks links_;
};

Bool RegisterPelmire();

}  // namespace pelmire
