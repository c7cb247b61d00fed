// The modelling command "current state to object": free-standing copies of what objects look
// like now, deformers applied.
#include <new>

#include "c4d_scene_modeling.h"
#include "scene_internal.h"

namespace {

// A copy of op's current state, placed and named as op, without children; NULL for an object
// that is not a point object or when memory is short.
BaseObject* CurrentState(const BaseObject* op) {
  if (!op || !op->IsInstanceOf(Opoint)) return nullptr;
  const BaseObject* state = op->GetDeformCache();
  if (!state) state = op;
  BaseObject* copy = static_cast<BaseObject*>(state->GetClone(COPYFLAGS_NO_HIERARCHY));
  if (!copy) return nullptr;
  copy->SetMl(op->GetMl());
  copy->SetName(op->GetName());
  return copy;
}

Bool CurrentStateToObject(LONG, ModelingCommandData& data) {
  AtomArray::Free(data.result);
  const LONG count = data.arr ? data.arr->GetCount() : (data.op ? 1 : 0);
  if (count == 0) return FALSE;
  data.result = AtomArray::Alloc();
  if (!data.result) return FALSE;
  Bool all = TRUE;
  for (LONG i = 0; i < count; ++i) {
    const BaseObject* op = data.arr ? dynamic_cast<const BaseObject*>(data.arr->GetIndex(i)) : data.op;
    BaseObject* copy = CurrentState(op);
    if (!copy) {
      all = FALSE;
      continue;
    }
    try {
      data.result->Append(copy);
    } catch (const std::bad_alloc&) {
      BaseObject::Free(copy);
      all = FALSE;
    }
  }
  return all;
}

struct RegisterCurrentState {
  RegisterCurrentState() { RegisterModelingCommand(MCOMMAND_CURRENTSTATETOOBJECT, CurrentStateToObject); }
} registerCurrentState;

}  // namespace
