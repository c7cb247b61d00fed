// The star shader's host glue: registration, parameters with their default curves, messages to
// the linked shaders, enabling, and the render state. The star field is in starshading.h (what it
// reads of the render) and starfield.h (the maths).
#pragma once

#include "c4d.h"
#include "c4d_plugin.h"
#include "starshading.h"

namespace corvelle {

class PelmireData : public ShaderData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  // The second brightness curve is enabled exactly when a mix shader is linked.
  Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                    const BaseContainer* itemdesc) override;
  LONG GetRenderInfo(BaseShader* sh) override;
  // Builds the permutation and the three tables and prepares the density and mix shaders.
  // -100 when memory is short; a linked shader's error when it fails. Either way nothing stays
  // prepared after a failure.
  LONG InitRender(BaseShader* sh, InitRenderStruct* irs) override;
  void FreeRender(BaseShader* sh) override;
  Vector Output(BaseShader* sh, ChannelData* cd) override;

 private:
  void FreeTables();

  StarSettings settings_;
  StarTables tables_;
  StarLinks links_;
};

Bool RegisterPelmire();

}  // namespace corvelle
