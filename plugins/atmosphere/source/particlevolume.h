// The atmosphere material: host glue around the scattering maths (scattering.h) and the
// parameters (atmospheresettings.h).
#pragma once

#include "c4d.h"
#include "c4d_description.h"
#include "c4d_plugin.h"
#include "dynamicArray.h"
#include "scattering.h"

// InitRender makes one MyRender per render thread and the list of admitted lights; during the
// render each thread writes only its own MyRender (the centre), everything else is read only.
class ParticleVolume : public MaterialData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                    const BaseContainer* itemdesc) override;
  LONG GetRenderInfo(BaseMaterial* mat) override;
  LONG InitRender(BaseMaterial* mat, InitRenderStruct* irs) override;
  void FreeRender(BaseMaterial* mat) override;
  void CalcSurface(BaseMaterial* mat, VolumeData* vd) override;
  void CalcTransparency(BaseMaterial* mat, VolumeData* vd) override;
  void CalcVolumetric(BaseMaterial* mat, VolumeData* vd) override;

  const DynArray<MyRender>& GetRenders() const { return renders; }
  const DynArray<const RayLight*>& GetLights() const { return lights; }

 private:
  // The calling thread's state with its centre placed for vd's render object, or NULL when
  // vd names no thread of this render or has no ray.
  MyRender* Prepare(VolumeData* vd);
  // Fills lights from the material's list; leaves it empty when there is no list.
  void BuildLightList(const BaseContainer& bc, InitRenderStruct* irs);

  DynArray<MyRender> renders;
  DynArray<const RayLight*> lights;
};

// Registers the material under the name "Materials/" + string 0; an empty string registers
// nothing and succeeds.
Bool RegisterParticleVolume();
