// Material nodes: scene nodes of registered material plug-ins, kept by a document and linked
// from texture tags (TEXTURETAG_MATERIAL). The render types are in c4d_render.h.
#pragma once

#include "c4d_scene_atom.h"
#include "c4d_types.h"

class InitRenderStruct;
class MaterialData;
class VolumeData;

// Bits of MaterialData::GetRenderInfo.
enum {
  MATERIALINFO_TRANSFORM = 4,            // the material works in world coordinates (the stand-in
                                         // always hands it world coordinates)
  MATERIALINFO_VOLUMETRIC = 0x20000000   // the material shades the inside of its objects: the
                                         // scene render calls CalcVolumetric for it
};

// Material node ids besides plug-in ids.
enum {
  Mbase = 5702  // any material (IsInstanceOf)
};

// A material node: InitRender once before a render, the Calc... calls from any number of render
// threads, FreeRender after; every call forwards to the plug-in's MaterialData.
class BaseMaterial : public BaseList2D {
 public:
  // A new material of plug-in type `type` with its defaults written (MaterialData::Init); NULL
  // when the type is not a registered material, its Init fails or memory is short.
  static BaseMaterial* Alloc(LONG type);
  // Frees the material, taking it out of its document first.
  static void Free(BaseMaterial*& mat);

  Bool IsInstanceOf(LONG id) const override { return id == Mbase || BaseList2D::IsInstanceOf(id); }

  MaterialData* GetMaterialData() const;
  // INITRENDERRESULT_OK or the plug-in's error.
  LONG InitRender(InitRenderStruct* irs);
  void FreeRender();
  // Shading calls; NULL volume data does nothing.
  void CalcSurface(VolumeData* vd);
  void CalcTransparency(VolumeData* vd);
  void CalcVolumetric(VolumeData* vd);
  // MATERIALINFO_xxx bits of the plug-in.
  LONG GetRenderInfo();

  BaseMaterial* GetNext() const { return static_cast<BaseMaterial*>(GeListNode::GetNext()); }
  BaseMaterial* GetPred() const { return static_cast<BaseMaterial*>(GeListNode::GetPred()); }

  // A successful change also sends MSG_DESCRIPTION_POSTSETPARAMETER to the node.
  Bool SetParameter(const DescID& id, const GeData& data, LONG flags) override;

 protected:
  explicit BaseMaterial(LONG type) : BaseList2D(type) {}
  C4DAtom* AllocSame() const override;
};
