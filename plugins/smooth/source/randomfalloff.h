// The cone falloff (plug-in 1021329, description "ofalloff_cone"): two nested rounded cones about
// the falloff's z axis (conegeometry.h), value 1 on the inner cone, 0 on the outer one, with an
// optional five-sample blur, eight handles and a drawing of both outlines.
#pragma once

#include "c4d.h"
#include "conegeometry.h"
#include "smoothids.h"

class RandomFalloff : public FalloffData {
 public:
  static NodeData* Alloc();

  // Writes the missing defaults of 5201 to 5208, then InitFalloff. FALSE for a NULL container.
  Bool Init(FalloffDataData& data, BaseContainer* bc) override;
  // Reads the parameters and rebuilds the cones whose values changed. FALSE for NULL.
  Bool InitFalloff(BaseContainer* bc, FalloffDataData& data) override;
  // Copies both cones and the blur, so that a copied falloff samples and draws like this one.
  Bool CopyTo(NodeData* dest, GeListNode* snode, GeListNode* dnode, LONG flags, AliasTrans* trn) override;
  // The value at p (the shape's frame), unclamped without blur.
  void Sample(const Vector& p, const FalloffDataData& data, Real* res) override;
  LONG GetHandleCount(BaseContainer* bc, const FalloffDataData& data) override;
  Vector GetHandle(BaseContainer* bc, LONG i, const FalloffDataData& data) override;
  // Moves handle i to p and writes all eight cone values (each clamped to its range). A zero or
  // non-finite scale or size leaves the parameters unchanged: there is no frame to map p from.
  void SetHandle(BaseContainer* bc, LONG i, Vector p, const FalloffDataData& data) override;
  // Both cones, outer (1, 1, 0) then inner (0.7, 0.1, 0), in every pass. TRUE.
  Bool Draw(const FalloffDataData& data, LONG drawpass, BaseDraw* bd, BaseDrawHelp* bh) override;

  // The value at q = (radial distance, height).
  float MySample(const Vec2f& q, const FalloffDataData& data) const;

  ConeData outerCone;
  ConeData innerCone;
  float blur = 0;
};

Bool RegisterRandomFalloff();
