// The smoothing deformer (plug-in 1021149, description "Osmoothdeformer"): under a polygon object
// it smooths the object's points at every evaluation, each point weighted by the deformer's
// vertex map restriction, its own falloff and the falloffs of the effectors in its list.
#pragma once

#include "c4d.h"
#include "mycontainersarray.h"
#include "smoothids.h"

// At most this many effectors weigh one evaluation.
constexpr LONG kMaxEffectors = 1024;

class SmoothDeformer : public ObjectData {
 public:
  static NodeData* Alloc();
  ~SmoothDeformer() override;

  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  Bool CopyTo(NodeData* dest, GeListNode* snode, GeListNode* dnode, LONG flags, AliasTrans* trn) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  LONG Draw(BaseObject* op, LONG drawpass, BaseDraw* bd, BaseDrawHelp* bh) override;
  Bool AddToExecution(BaseObject* op, PriorityList* list) override;
  LONG Execute(BaseObject* op, BaseDocument* doc, BaseThread* bt, LONG priority, LONG flags) override;
  // Smooths op's points in place. op is left unchanged when it is not a polygon object, when
  // memory is short (TRUE still) and when the solve gives non-finite points (FALSE: coordinates
  // beyond what single precision can smooth).
  Bool ModifyObject(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& op_mg,
                    const Matrix& mod_mg, Real lod, LONG flags, BaseThread* thread) override;
  void CheckDirty(BaseObject* op, BaseDocument* doc) override;
  LONG GetHandleCount(BaseObject* op) override;
  void GetHandle(BaseObject* op, LONG i, Vector& p, Vector& dir) override;
  void SetHandle(BaseObject* op, LONG i, Vector p) override;

  // Multiplies each weight by the sum of the effector falloffs at the point (weights sized to op's
  // point count, at 1, first when they are not). TRUE when the list is empty or was applied;
  // FALSE when the weights could not be sized.
  Bool ApplyEffectors(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& op_mg,
                      const Matrix& mod_mg, BaseThread* thread, GeArray<float>& weights);

  C4D_Falloff* falloff = nullptr;
  LONG effectorDirty = 0;
};

Bool RegisterSmoothDeform();
