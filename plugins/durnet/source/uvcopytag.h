// The UV copy tag (ID_UVCOPYTAG, description "tuvcopytag"): sits on a UV mesh and keeps it and the
// UVs of the linked polygon object in step whenever the document is evaluated. Only the mesh
// changed: the linked object's UVs are regenerated through the mesh's flat texture tag. Only the
// linked object, its UVW tag or the texture tag changed: the mesh is rebuilt from the UVs. Both:
// nothing is copied. The outcome is written into the status parameter UVCOPYTAG_STATUS.
#pragma once

#include "c4d.h"
#include "myTools.h"

class UVCopyTag : public TagData {
 public:
  static NodeData* Alloc();

  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  // The info and status parameters are shown disabled.
  Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                    const BaseContainer* itemdesc) override;
  // Synchronises (see above); always 0, so the evaluation goes on. Every failure leaves the scene
  // and the stored checksums as they were and names itself in the status.
  LONG Execute(BaseTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* bt, LONG priority,
               LONG flags) override;

  void SetStatus(const String& text);
  // The mesh checksum (mesh, its point tag) and the link checksum (texture tag, linked object, its
  // point tag, its UVW tag): identities, and data counters of the tags.
  static void CalcChecksum(const BaseObject* mesh, const BaseTag* texture, const BaseObject* linked,
                           const BaseTag* uvw, LONG* meshSum, LONG* linkSum);

 private:
  LONG meshChecksum_ = -1;
  LONG linkChecksum_ = -1;
};
