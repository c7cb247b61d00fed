// Falloff shape plug-ins (FalloffData); the falloff the host builds from them is in c4d_falloff.h.
#pragma once

#include "c4d_container.h"
#include "c4d_nodedata.h"
#include "c4d_types.h"
#include "c4d_vector.h"

class BaseDraw;
class BaseDrawHelp;
class FalloffDataData;

// Falloff shapes, registered with RegisterFalloffPlugin and used through the host's C4D_Falloff
// (c4d_falloff.h). Their parameters live in the container of the node that owns the falloff.
// Points reach Sample in the shape's own frame: the host has already taken out the falloff's
// matrix, its scale and its size (FalloffDataData says which were used).
class FalloffData : public NodeData {
 public:
  // When the falloff takes this shape: write missing defaults into bc. Default: TRUE.
  virtual Bool Init(FalloffDataData& data, BaseContainer* bc);
  // Before sampling, drawing or handle calls, after any parameter change. Default: TRUE.
  virtual Bool InitFalloff(BaseContainer* bc, FalloffDataData& data);
  // Falloff value at p (in the shape's frame) into *res. Default: 1.
  virtual void Sample(const Vector& p, const FalloffDataData& data, Real* res);
  // Handles, in the falloff's frame scaled by scale and size (not the shape's unit frame).
  // Default: none.
  virtual LONG GetHandleCount(BaseContainer* bc, const FalloffDataData& data);
  virtual Vector GetHandle(BaseContainer* bc, LONG i, const FalloffDataData& data);
  virtual void SetHandle(BaseContainer* bc, LONG i, Vector p, const FalloffDataData& data);
  // Draws the shape; the drawn object's matrix is bh->GetMg(). Default: TRUE (nothing drawn).
  virtual Bool Draw(const FalloffDataData& data, LONG drawpass, BaseDraw* bd, BaseDrawHelp* bh);
};
