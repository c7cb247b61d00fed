// The host's falloff object over its built-in "no falloff" shape and the registered falloff
// plug-ins.
#include "c4d_falloff.h"

#include <cmath>
#include <cstring>

#include "c4d_description.h"
#include "c4d_registry.h"
#include "c4d_scene.h"

namespace {

// A new instance of falloff plug-in `type`, or NULL for an unknown type or short memory.
FalloffData* MakeShape(LONG type) {
  const PluginRecord* rec = FindPluginRecord(type);
  if (!rec || rec->kind != PLUGINKIND_FALLOFF) return nullptr;
  NodeData* nd = AllocPluginData(type);
  FalloffData* shape = dynamic_cast<FalloffData*>(nd);
  if (!shape) delete nd;
  return shape;
}

// FNV-1a over the bytes of the values that define a falloff.
struct Hasher {
  ULONG h = 2166136261u;
  void Bytes(const void* p, size_t n) {
    const UCHAR* b = static_cast<const UCHAR*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  }
  void Add(LReal v) { Bytes(&v, sizeof v); }
  void Add(const Matrix& m) {
    for (const Vector& v : {m.off, m.v1, m.v2, m.v3}) { Add(LReal(v.x)); Add(LReal(v.y)); Add(LReal(v.z)); }
  }
  void Add(const GeData& d) {
    const LONG type = d.GetType();
    Bytes(&type, sizeof type);
    Add(LReal(d.GetLLong()));
    Add(d.GetLReal());
    const LVector v = d.GetLVector();
    Add(v.x); Add(v.y); Add(v.z);
  }
};

}  // namespace

C4D_Falloff* C4D_Falloff::Alloc() { return gNew C4D_Falloff; }

void C4D_Falloff::Free(C4D_Falloff*& falloff) { gDelete(falloff); }

C4D_Falloff::~C4D_Falloff() { delete shape_; }

void C4D_Falloff::ReadHostParameters(const BaseContainer* bc) {
  data_.scale = bc->GetReal(FALLOFF_SCALE, 1.0f);
  data_.size = bc->GetVector(FALLOFF_SIZE, Vector(100.0f, 100.0f, 100.0f));
  data_.strength = bc->GetReal(FALLOFF_STRENGTH, 1.0f);
  data_.clamp = bc->GetBool(FALLOFF_CLAMP, FALSE);
}

Bool C4D_Falloff::SetMode(LONG type, BaseContainer* bc) {
  if (!bc) return FALSE;
  if (type == FALLOFF_MODE_NONE) {
    delete shape_;
    shape_ = nullptr;
  } else if (type != data_.mode || !shape_) {
    FalloffData* shape = MakeShape(type);
    if (!shape) return FALSE;
    ReadHostParameters(bc);
    if (!shape->Init(data_, bc)) {
      delete shape;
      return FALSE;
    }
    delete shape_;
    shape_ = shape;
  }
  data_.mode = type;
  bc->SetLong(FALLOFF_MODE, type);
  return TRUE;
}

Bool C4D_Falloff::InitFalloff(BaseContainer* bc, BaseDocument*, BaseObject* op) {
  if (!bc) return FALSE;
  // The owner places its falloff: a deformer's falloff moves with the deformer.
  if (op) SetMg(op->GetMg());
  const LONG mode = bc->GetDataPointer(FALLOFF_MODE) ? bc->GetLong(FALLOFF_MODE) : data_.mode;
  if ((mode != data_.mode || (mode != FALLOFF_MODE_NONE && !shape_)) && !SetMode(mode, bc)) return FALSE;
  ReadHostParameters(bc);
  return shape_ ? shape_->InitFalloff(bc, data_) : TRUE;
}

Bool C4D_Falloff::AddFalloffToDescription(Description* description, BaseContainer* bc) {
  if (!description || !bc) return FALSE;
  // The host's own falloff parameters (5101..5105) have no description resource of their own.
  return shape_ ? description->AppendDescription(data_.mode) : TRUE;
}

void C4D_Falloff::SetMg(const Matrix& mg) {
  data_.mg = mg;
  data_.imp = !mg;
}

Bool C4D_Falloff::Sample(const Vector& p, Real* res, Bool, Real) const {
  if (!res) return FALSE;
  Real v = 1.0f;
  if (shape_) {
    const Vector q = data_.imp * p;
    const Vector ext = data_.size * data_.scale;
    // s × size passes the Real range for a large finite scale: the point is then divided in double
    // precision, so that the largest falloffs do not sample as collapsed ones.
    const LVector wide = LVector(data_.size) * LReal(data_.scale);
    const bool collapsed = !(std::isfinite(wide.x) && std::isfinite(wide.y) && std::isfinite(wide.z)) ||
                           ext.x == 0.0f || ext.y == 0.0f || ext.z == 0.0f;
    const bool fits = std::isfinite(ext.x) && std::isfinite(ext.y) && std::isfinite(ext.z);
    v = 0.0f;
    if (!collapsed)
      shape_->Sample(fits ? Vector(q.x / ext.x, q.y / ext.y, q.z / ext.z)
                          : Vector(Real(q.x / wide.x), Real(q.y / wide.y), Real(q.z / wide.z)),
                     data_, &v);
  }
  if (data_.clamp) v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  *res = v * data_.strength;
  return TRUE;
}

Bool C4D_Falloff::Draw(BaseDraw* bd, BaseDrawHelp* bh, LONG drawpass, BaseContainer*) {
  if (!shape_ || !bd || !bh) return TRUE;
  return shape_->Draw(data_, drawpass, bd, bh);
}

LONG C4D_Falloff::GetDirty(BaseContainer* bc) {
  if (!bc) return dirty_;
  Hasher h;
  h.Add(LReal(bc->GetDataPointer(FALLOFF_MODE) ? bc->GetLong(FALLOFF_MODE) : data_.mode));
  // Every parameter of the owning node counts: the shape's own ones are not known by id here,
  // and a change elsewhere only costs an extra evaluation.
  for (LONG i = 0; i < bc->GetEntryCount(); ++i) {
    const LONG id = bc->GetIndexId(i);
    h.Bytes(&id, sizeof id);
    if (const GeData* d = bc->GetIndexData(i)) h.Add(*d);
  }
  h.Add(data_.mg);
  if (!haveChecksum_ || h.h != lastChecksum_) {
    ++dirty_;
    lastChecksum_ = h.h;
    haveChecksum_ = true;
  }
  return dirty_;
}

LONG C4D_Falloff::GetHandleCount(BaseContainer* bc) {
  return shape_ && bc ? shape_->GetHandleCount(bc, data_) : 0;
}

void C4D_Falloff::GetHandle(LONG i, BaseContainer* bc, Vector& p, Vector& dir) {
  p = shape_ && bc ? shape_->GetHandle(bc, i, data_) : Vector();
  dir = Vector();
}

void C4D_Falloff::SetHandle(LONG i, Vector p, BaseContainer* bc) {
  if (shape_ && bc) shape_->SetHandle(bc, i, p, data_);
}

Bool C4D_Falloff::Message(LONG id, BaseContainer*, void* m) {
  if (shape_) shape_->Message(nullptr, id, m);
  return TRUE;
}

Bool C4D_Falloff::CopyTo(C4D_Falloff* dest) const {
  if (!dest) return FALSE;
  if (dest == this) return TRUE;
  FalloffData* shape = nullptr;
  if (shape_) {
    shape = MakeShape(data_.mode);
    if (!shape || !shape_->CopyTo(shape, nullptr, nullptr, 0, nullptr)) {
      delete shape;
      return FALSE;
    }
  }
  delete dest->shape_;
  dest->shape_ = shape;
  dest->data_ = data_;
  dest->haveChecksum_ = false;
  return TRUE;
}
