// The point noise deformer (plug-in 1004880, description "Ofraskin"): under a point object it
// moves every point along a chosen direction by the host's noise at the point's position, scaled
// by a radial falloff curve and the vertex-map weights. It draws its radii and two radius handles,
// and its parameter panel shows a grey preview of the noise (bitmap button 3002).
#pragma once

#include "c4d.h"
#include "fraskinnoise.h"
#include "fraskinids.h"

// Size of the preview image.
constexpr LONG kFraskinPreviewWidth = 256;
constexpr LONG kFraskinPreviewHeight = 128;

class Fraskin : public ObjectData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  // Reading a preview-relevant parameter raises the preview counter; reading 3002 answers the
  // bitmap-button data with the counter and resets it.
  Bool GetDParameter(GeListNode* node, const DescID& id, GeData& t_data, LONG& flags) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                    const BaseContainer* itemdesc) override;
  Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& t_data, LONG& flags) override;
  void GetDimension(BaseObject* op, Vector* mp, Vector* rad) override;
  LONG Draw(BaseObject* op, LONG drawpass, BaseDraw* bd, BaseDrawHelp* bh) override;
  // Moves op's points. FALSE (points unchanged) when the weights, the normals or the noise cannot
  // be prepared;
  // TRUE, op unchanged, for an object without points, or without polygons for the normal
  // direction; a break through thread keeps the points moved so far (TRUE).
  Bool ModifyObject(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& op_mg,
                    const Matrix& mod_mg, Real lod, LONG flags, BaseThread* thread) override;
  void CheckDirty(BaseObject* op, BaseDocument* doc) override;
  LONG GetHandleCount(BaseObject* op) override;
  void GetHandle(BaseObject* op, LONG i, Vector& p, Vector& dir) override;
  void SetHandle(BaseObject* op, LONG i, Vector p) override;

  // Reads of preview-relevant parameters since the preview was last read (1 after Init).
  LONG previewCounter = 0;
};

// Makes the deformer's noise from bc (seed, type, octaves, lacunarity, h, absolute, ridged offset
// and gain). FALSE, with nothing left allocated, when the noise or its fBm cannot be prepared
// (memory, an octave count outside [0, 32] after rounding up, a bad lacunarity or h).
Bool PrepareFraskinNoise(const BaseContainer& bc, FraskinNoise* out);

// Fills bm with the grey preview of bc's noise: black when the noise cannot be prepared or is
// flat.
void DrawFraskinPreview(const BaseContainer& bc, BaseBitmap* bm);

Bool RegisterFraskin();
