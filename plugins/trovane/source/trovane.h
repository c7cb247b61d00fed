// The spline noise deformer (plug-in 1015654, description "Otrovane"): under a spline (its line
// form) it carries a frame along each segment and moves every point across the line by the
// host's noise, in a direction that winds once around the line per set arc length. Its parameter
// panel shows a preview of the noise (bitmap button 3006).
#pragma once

#include "c4d.h"
#include "trovaneframe.h"
#include "trovaneids.h"

// Size of the preview image.
constexpr LONG kTrovanePreviewSize = 100;
// Octaves of the fBm table.
constexpr LONG kTrovaneFbmOctaves = 10;

// The settings of one deformation or preview, read afresh from the container.
struct TrovaneSettings {
  Real amplitude = 10;
  LONG type = TROVANE_NOISE_NOISE;
  Bool animate = FALSE, useVelocity = FALSE, useProfile = FALSE;
  Vector velocity, offset;
  Real speed = 1, scale = 1, timeOffset = 0, turnLength = 200;
  const SplineData* profile = nullptr;
  Real fbm[kTrovaneFbmOctaves + 2] = {};

  explicit TrovaneSettings(const BaseContainer& bc);
  // The noise at p and time t, in [0, 1] (1 for the type without noise).
  Real Sample(const Vector& p, Real t) const;
};

class Trovane : public ObjectData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  // Reading 3001 raises the preview counter; reading 3006 answers the bitmap-button data with the
  // counter and resets it.
  Bool GetDParameter(GeListNode* node, const DescID& id, GeData& t_data, LONG& flags) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                    const BaseContainer* itemdesc) override;
  Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& t_data, LONG& flags) override;
  void GetDimension(BaseObject* op, Vector* mp, Vector* rad) override;
  // Moves the points of a line object. TRUE, op unchanged, for another object, no points or
  // segments, a scale or turn length that is not above 0; FALSE (unchanged) when the weights
  // cannot be had. A break through thread skips the rest of the segment it falls in.
  Bool ModifyObject(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& op_mg,
                    const Matrix& mod_mg, Real lod, LONG flags, BaseThread* thread) override;
  void CheckDirty(BaseObject* op, BaseDocument* doc) override;

  // Reads of the noise type since the preview was last read (1 after Init).
  LONG previewCounter = 0;
};

// Fills bm with the preview of bc's noise inside a white border.
void DrawTrovanePreview(const BaseContainer& bc, BaseBitmap* bm);

Bool RegisterTrovane();
