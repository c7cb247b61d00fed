// Material plug-ins (MaterialData); the render types are in c4d_render.h.
#pragma once

#include "c4d_nodedata.h"
#include "c4d_types.h"

class BaseMaterial;
class InitRenderStruct;
class VolumeData;

// Materials.
class MaterialData : public NodeData {
 public:
  // Default: 0 (success).
  virtual LONG InitRender(BaseMaterial* mat, InitRenderStruct* irs);
  virtual void FreeRender(BaseMaterial* mat);
  // Surface, transparency and volume shading of one sample. Default: leave vd unchanged.
  virtual void CalcSurface(BaseMaterial* mat, VolumeData* vd);
  virtual void CalcTransparency(BaseMaterial* mat, VolumeData* vd);
  virtual void CalcVolumetric(BaseMaterial* mat, VolumeData* vd);
  // Render capability bits. Default: 0.
  virtual LONG GetRenderInfo(BaseMaterial* mat);
};
