/*
 * Implements the smoothing deformer. Each evaluation builds one weight per point from the object's
 * restriction vertex map, the deformer's falloff and the falloffs of listed effectors, multiplied
 * together, and then hands those weights with the mesh to GeometryInfo and ImplicitSmooth. The
 * falloff instance is made in Alloc and freed in the destructor. It is initialised in Init,
 * Execute and ModifyObject, and the deformer passes it messages, copies, description entries,
 * drawing and handles. CheckDirty sums the dirty counts of the falloff and the effectors, so that
 * a change to an effector marks the deformer's data dirty.
 */
#include "smoothdeformer.h"

#include <algorithm>

#include "c4d_description.h"
#include "myc4dtools.h"
#include "orvel_entry.h"

#include "smoothgeometry.h"
#include "smoothoperator.h"
#include "smoothsolve.h"

NodeData* SmoothDeformer::Alloc() {
  SmoothDeformer* d = gNew SmoothDeformer;
  // A failed falloff allocation leaves falloff NULL; the methods below check for that, and Init
  // then answers FALSE.
  if (d) d->falloff = C4D_Falloff::Alloc();
  return d;
}

SmoothDeformer::~SmoothDeformer() { C4D_Falloff::Free(falloff); }

Bool RegisterSmoothDeform() {
  return RegisterIfNamed(IDS_SMOOTH_DEFORMER, [](const String& name) {
    return RegisterObjectPlugin(ID_SMOOTH_DEFORMER, name, OBJECT_MODIFIER, SmoothDeformer::Alloc,
                                "Osmoothdeformer", "icon.tif", 0);
  });
}

namespace {

// The falloff an effector object gives, or NULL when it is none.
C4D_Falloff* EffectorFalloff(BaseObject* e) {
  EffectorQuery query = {nullptr};
  // The effector fills query.falloff when it answers the message; objects that ignore it give
  // NULL.
  return e && e->Message(MSG_GET_EFFECTOR_FALLOFF, &query) ? query.falloff : nullptr;
}

// Sizes weights to n at 1.0 unless they already have n values. FALSE when no storage could be had.
bool EnsureWeights(GeArray<float>& weights, LONG n) {
  // Values already present at the right count are kept, so a vertex map or the falloff weights
  // survive; only newly sized storage starts at 1.0.
  if (weights.count == n && weights.IsUsable()) return true;
  if (!weights.Resize(n) || !weights.IsUsable()) return false;
  for (LONG i = 0; i < n; ++i) weights[i] = 1.0f;
  return true;
}

}  // namespace

Bool SmoothDeformer::Init(GeListNode* node) {
  BaseContainer* bc = ContainerOf(node);
  if (!bc) return FALSE;
  bc->SetReal(SMOOTHDEFORMER_STRENGTH, 100.0f);
  bc->SetLong(SMOOTHDEFORMER_ITERATIONS, 1);
  bc->SetLong(SMOOTHDEFORMER_MODE, SMOOTH_MODE_EDGELENGTH);
  bc->SetBool(SMOOTHDEFORMER_FIXBORDER, TRUE);
  bc->SetBool(SMOOTHDEFORMER_SQUARED, FALSE);
  // With effectorDirty at 0, the first CheckDirty marks the object dirty whenever any summed dirty
  // count is non-zero.
  effectorDirty = 0;
  if (!falloff) return FALSE;
  return falloff->InitFalloff(bc, nullptr, dynamic_cast<BaseObject*>(node));
}

Bool SmoothDeformer::Message(GeListNode* node, LONG type, void* data) {
  // Every message reaches the falloff, with the deformer's container, before the base class
  // handles it.
  if (falloff) falloff->Message(type, ContainerOf(node), data);
  return ObjectData::Message(node, type, data);
}

Bool SmoothDeformer::CopyTo(NodeData* dest, GeListNode* snode, GeListNode* dnode, LONG flags, AliasTrans* trn) {
  SmoothDeformer* d = dynamic_cast<SmoothDeformer*>(dest);
  if (falloff && d && d->falloff) falloff->CopyTo(d->falloff);
  return ObjectData::CopyTo(dest, snode, dnode, flags, trn);
}

Bool SmoothDeformer::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  BaseContainer* bc = ContainerOf(node);
  if (!node || !bc || !description) return FALSE;
  if (!description->LoadDescription(static_cast<BaseList2D*>(node)->GetType())) return FALSE;
  if (falloff) {
    // The falloff parameters shown depend on the mode stored under SMOOTHDEFORMER_FALLOFFTYPE; any
    // failure here makes the whole description fail.
    if (!falloff->SetMode(bc->GetLong(SMOOTHDEFORMER_FALLOFFTYPE, FALLOFF_MODE_NONE), bc)) return FALSE;
    if (!falloff->AddFalloffToDescription(description, bc)) return FALSE;
  }
  flags |= DESCFLAGS_DESC_LOADED;
  return TRUE;
}

LONG SmoothDeformer::Draw(BaseObject* op, LONG drawpass, BaseDraw* bd, BaseDrawHelp* bh) {
  // A disabled deformer draws nothing and reports success.
  if (!op || !op->GetDeformMode()) return TRUE;
  BaseContainer* bc = op->GetDataInstance();
  if (!bc) return FALSE;
  if (falloff && bd && bh) {
    // The falloff is drawn in the deformer's global frame, taken from the draw helper.
    falloff->SetMg(bh->GetMg());
    falloff->Draw(bd, bh, drawpass, bc);
  }
  return ObjectData::Draw(op, drawpass, bd, bh);
}

Bool SmoothDeformer::AddToExecution(BaseObject* op, PriorityList* list) {
  // Execute is listed in the generator stage at priority -1000, where it re-reads the falloff's
  // parameters from the container.
  if (list) list->Add(op, EXECUTION_GENERATOR, -1000);
  return TRUE;
}

LONG SmoothDeformer::Execute(BaseObject* op, BaseDocument* doc, BaseThread*, LONG, LONG) {
  BaseContainer* bc = op ? op->GetDataInstance() : nullptr;
  if (!bc || !falloff) return EXECUTION_RESULT_OK;
  // A failed initialisation is reported as a memory error.
  return falloff->InitFalloff(bc, doc, op) ? EXECUTION_RESULT_OK : EXECUTION_RESULT_MEMORYERROR;
}

Bool SmoothDeformer::ModifyObject(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& op_mg,
                                  const Matrix& mod_mg, Real, LONG, BaseThread* thread) {
  PolygonObject* poly = op && op->IsInstanceOf(Opolygon) ? dynamic_cast<PolygonObject*>(op) : nullptr;
  BaseContainer* bc = mod ? mod->GetDataInstance() : nullptr;
  if (!poly || !bc) return TRUE;

  // Iterations are capped at SMOOTHDEFORMER_MOST_ITERATIONS. The fallbacks here (mode
  // SMOOTH_MODE_UNIFORM, strength 10) apply only to missing entries.
  const LONG iterations = std::min<LONG>(bc->GetLong(SMOOTHDEFORMER_ITERATIONS, 1), SMOOTHDEFORMER_MOST_ITERATIONS);
  const Bool fix = bc->GetBool(SMOOTHDEFORMER_FIXBORDER, TRUE);
  const LONG mode = bc->GetLong(SMOOTHDEFORMER_MODE, SMOOTH_MODE_UNIFORM);
  const Bool squared = bc->GetLong(SMOOTHDEFORMER_SQUARED, 0) != 0;
  const float strength = SmoothModeStrength(mode, bc->GetReal(SMOOTHDEFORMER_STRENGTH, 10.0f), squared);

  const LONG n = poly->GetPointCount();
  GeArray<float> weights;
  // The vertex map from CalcVertexMap becomes the starting weights, one per point; without a map
  // the array stays empty, and EnsureWeights fills it later if needed.
  if (Real* map = poly->CalcVertexMap(mod)) {
    weights.data = map;
    weights.count = n;
  }

  if (falloff && falloff->GetMode() != FALLOFF_MODE_NONE) {
    // Without room for the weights the mesh is left as it is rather than smoothed unweighted.
    if (!EnsureWeights(weights, n)) return TRUE;
    falloff->InitFalloff(bc, doc, mod);
    const Vector* p = poly->GetPointR();
    for (LONG i = 0; i < n; ++i) {
      Real r = 1.0f;
      // Points are sampled in world space and each factor multiplies the current weight; example
      // map 0.5 and falloff 0.4 give 0.2.
      falloff->Sample(op_mg * p[i], &r, TRUE, 0.0f);
      weights[i] *= r;
    }
  }
  // ApplyEffectors fails only when it cannot get storage, and the mesh is then left as it is.
  if (!ApplyEffectors(mod, doc, op, op_mg, mod_mg, thread, weights)) return TRUE;

  GeometryInfo geo;
  // The block is handed to geo and weights is emptied so it no longer names it, as in the
  // command's SmoothObject.
  float* handed = weights.data;
  weights.data = nullptr;
  weights.count = 0;
  // Short memory leaves the mesh as it was, like the other shortages above. A solve that cannot
  // give finite points fails whatever the memory: the host hears of that through the answer.
  Bool notFinite = FALSE;
  if (geo.Init(poly, handed, SmoothModeNeedsTriangles(mode), fix, 2))
    ImplicitSmooth(geo, nullptr, strength, mode, iterations, SmoothBreakOf(thread), squared, &notFinite);
  // notFinite stays FALSE when geo.Init fails, so a memory shortage still answers TRUE; only a
  // non-finite solve answers FALSE.
  return !notFinite;
}

Bool SmoothDeformer::ApplyEffectors(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& op_mg,
                                    const Matrix&, BaseThread*, GeArray<float>& weights) {
  const BaseContainer* bc = mod ? mod->GetDataInstance() : nullptr;
  const InExcludeData* list = bc ? static_cast<const InExcludeData*>(
      bc->GetCustomDataType(SMOOTHDEFORMER_EFFECTORS, CUSTOMDATATYPE_INEXCLUDE_LIST)) : nullptr;
  // A missing or empty list leaves the weights as they are, including an empty array.
  if (!list || list->GetObjectCount() < 1) return TRUE;
  PointObject* pop = dynamic_cast<PointObject*>(op);
  const LONG n = pop ? pop->GetPointCount() : 0;
  // n is 0 when op is not a point object, so the loop below does nothing.
  if (!EnsureWeights(weights, n)) return FALSE;

  C4D_Falloff* table[kMaxEffectors];
  LONG used = 0;
  // At most kMaxEffectors entries are read, the size of table.
  const LONG count = list->GetObjectCount() < kMaxEffectors ? list->GetObjectCount() : kMaxEffectors;
  for (LONG i = 0; i < count; ++i) {
    BaseObject* e = dynamic_cast<BaseObject*>(list->ObjectFromIndex(doc, i));
    C4D_Falloff* f = EffectorFalloff(e);
    // Effectors without a falloff, a container or a successful initialisation are skipped; the
    // others are placed at their global matrices.
    if (!f || !e->GetDataInstance() || !f->InitFalloff(e->GetDataInstance(), doc, e)) continue;
    f->SetMg(e->GetMg());
    table[used++] = f;
  }
  const Vector* p = pop ? pop->GetPointR() : nullptr;
  for (LONG j = 0; j < n; ++j) {
    const Vector world = op_mg * p[j];
    // The effector values are added, not multiplied, and the sum scales the weight; example two
    // effectors at 0.5 and 0.25 give 0.75.
    float sum = 0;
    for (LONG k = 0; k < used; ++k) {
      Real r = 1.0f;
      table[k]->Sample(world, &r, TRUE, 0.0f);
      sum += r;
    }
    weights[j] *= sum;
  }
  return TRUE;
}

void SmoothDeformer::CheckDirty(BaseObject* op, BaseDocument* doc) {
  BaseContainer* bc = op ? op->GetDataInstance() : nullptr;
  if (!bc) return;
  // d adds the falloff's dirty count, each effector's matrix and data counts and each of its
  // ancestors' matrix counts, so moving a parent also changes the total.
  LONG d = falloff ? falloff->GetDirty(bc) : 0;
  const InExcludeData* list = static_cast<const InExcludeData*>(
      bc->GetCustomDataType(SMOOTHDEFORMER_EFFECTORS, CUSTOMDATATYPE_INEXCLUDE_LIST));
  for (LONG i = 0; list && i < list->GetObjectCount(); ++i) {
    BaseObject* e = dynamic_cast<BaseObject*>(list->ObjectFromIndex(doc, i));
    if (!EffectorFalloff(e)) continue;
    d += LONG(e->GetDirty(DIRTY_MATRIX | DIRTY_DATA));
    for (BaseObject* up = e->GetUp(); up; up = up->GetUp()) d += LONG(up->GetDirty(DIRTY_MATRIX));
  }
  // Any change in the total marks the deformer's data dirty, and effectorDirty keeps the total for
  // the next comparison.
  if (d != effectorDirty) {
    op->SetDirty(DIRTY_DATA);
    effectorDirty = d;
  }
}

LONG SmoothDeformer::GetHandleCount(BaseObject* op) {
  BaseContainer* bc = op ? op->GetDataInstance() : nullptr;
  return bc && falloff ? falloff->GetHandleCount(bc) : 0;
}

void SmoothDeformer::GetHandle(BaseObject* op, LONG i, Vector& p, Vector& dir) {
  BaseContainer* bc = op ? op->GetDataInstance() : nullptr;
  // The outputs are zeroed first, so a missing container or falloff yields the origin.
  p = dir = Vector();
  if (bc && falloff) falloff->GetHandle(i, bc, p, dir);
}

void SmoothDeformer::SetHandle(BaseObject* op, LONG i, Vector p) {
  BaseContainer* bc = op ? op->GetDataInstance() : nullptr;
  if (bc && falloff) falloff->SetHandle(i, p, bc);
}
