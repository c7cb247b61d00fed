// The document evaluation pass: execution list, deformers and their caches, vertex maps of
// restriction tags, and the host's handle drawing for objects.
#include "c4d_eval.h"

#include <algorithm>
#include <map>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl_eval.h"

// --- Thread and execution list ---------------------------------------------------------------

Bool BaseThread::TestBreak() {
  ++questions_;
  return ended_ || (breakAt_ > 0 && questions_ >= breakAt_);
}

Bool PriorityList::Add(GeListNode* node, LONG type, LONG priority) {
  if (!node) return FALSE;
  // A plug-in may pass any priority: the place saturates instead of wrapping past the LONG range.
  const LLONG place = std::min<LLONG>(std::max<LLONG>(LLONG(type) + priority, -MAXLONGl - 1), MAXLONGl);
  entries_.push_back(Entry{node, LONG(place), LONG(entries_.size())});
  return TRUE;
}

std::vector<PriorityList::Entry> PriorityList::Sorted() const {
  std::vector<Entry> s = entries_;
  std::stable_sort(s.begin(), s.end(), [](const Entry& a, const Entry& b) { return a.priority < b.priority; });
  return s;
}

// --- Restriction tags -------------------------------------------------------------------------

namespace {

class RestrictionTag : public BaseTag {
 public:
  RestrictionTag() : BaseTag(Trestriction) {}
};

BaseTag* AllocRestrictionTag(LONG) { return gNew RestrictionTag; }

struct RegisterRestriction {
  RegisterRestriction() { BaseTag::RegisterBuiltinType(Trestriction, AllocRestrictionTag); }
} registerRestriction;

}  // namespace

Real* PointObject::CalcVertexMap(BaseObject* modifier) const {
  if (!modifier) return nullptr;
  const BaseTag* restriction = modifier->GetTag(Trestriction);
  const LONG n = GetPointCount();
  if (!restriction || n <= 0) return nullptr;
  Real* weights = nullptr;
  for (LONG k = 0; k < RESTRICTIONTAG_NAME_COUNT; ++k) {
    const String name = restriction->GetDataInstance()->GetString(RESTRICTIONTAG_NAME_01 + k);
    if (!name.Content()) continue;
    for (const BaseTag* t = GetFirstTag(); t; t = static_cast<const BaseTag*>(t->GetNext())) {
      const VariableTag* map = dynamic_cast<const VariableTag*>(t);
      if (!map || !t->IsInstanceOf(Tvertexmap) || t->GetName() != name || map->GetDataCount() != n) continue;
      const Real* values = static_cast<const Real*>(map->GetDataAddressR());
      if (!weights) {
        weights = static_cast<Real*>(GeAllocNoClear(sizeof(Real) * size_t(n)));
        if (!weights) return nullptr;
        std::copy(values, values + n, weights);
      } else {
        // Several named maps: a point takes the strongest of them.
        for (LONG i = 0; i < n; ++i) weights[i] = std::max(weights[i], values[i]);
      }
      break;
    }
  }
  return weights;
}

// --- Deform caches ----------------------------------------------------------------------------

namespace {

constexpr LONG kEvalExtension = 0x6576616c;  // 'eval'

struct DeformEntry {
  BaseObject* cache = nullptr;
  std::vector<LReal> signature;  // what the cache was built from
};

class EvalState : public DocumentExtension {
 public:
  ~EvalState() override {
    for (auto& e : caches) BaseObject::Free(e.second.cache);
  }
  std::map<LULONG, DeformEntry> caches;  // by the deformed object's serial
  hostctl::EvalStats stats;
};

EvalState* StateOf(const BaseDocument* doc, bool make) {
  if (!doc) return nullptr;
  EvalState* s = dynamic_cast<EvalState*>(doc->GetExtension(kEvalExtension));
  if (!s && make) {
    s = new EvalState;
    const_cast<BaseDocument*>(doc)->SetExtension(kEvalExtension, s);
  }
  return s;
}

ObjectData* ObjectDataOf(const BaseList2D* node) {
  const PluginRecord* rec = node ? FindPluginRecord(node->GetType()) : nullptr;
  return rec && rec->kind == PLUGINKIND_OBJECT ? dynamic_cast<ObjectData*>(node->GetNodeData()) : nullptr;
}

bool IsActiveDeformer(const BaseObject* op) {
  return (op->GetInfo() & OBJECT_MODIFIER) && op->GetDeformMode() && ObjectDataOf(op);
}

void PushMatrix(std::vector<LReal>& sig, const Matrix& m) {
  for (const Vector& v : {m.off, m.v1, m.v2, m.v3}) sig.insert(sig.end(), {v.x, v.y, v.z});
}

void CollectExecution(BaseObject* op, PriorityList& list) {
  for (; op; op = op->GetNext()) {
    if (ObjectData* od = ObjectDataOf(op)) od->AddToExecution(op, &list);
    for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) {
      TagData* td = dynamic_cast<TagData*>(t->GetNodeData());
      if (td && !td->AddToExecution(t, &list)) list.Add(t, EXECUTION_EXPRESSION, 0);
    }
    CollectExecution(op->GetDown(), list);
  }
}

bool Broken(BaseThread* bt, EvalState* state) {
  if (bt && bt->TestBreak()) state->stats.broken = TRUE;
  return state->stats.broken != FALSE;
}

// Applies the active deformer children of op to a fresh copy of op, unless nothing they depend on
// changed since the cache was built. FALSE when the thread broke.
bool Deform(BaseDocument* doc, PointObject* op, BaseThread* bt, EvalState* state) {
  std::vector<BaseObject*> mods;
  for (BaseObject* c = op->GetDown(); c; c = c->GetNext())
    if (IsActiveDeformer(c)) mods.push_back(c);
  auto found = state->caches.find(op->GetSerial());
  if (mods.empty()) {
    if (found != state->caches.end()) {
      BaseObject::Free(found->second.cache);
      state->caches.erase(found);
    }
    return true;
  }
  for (BaseObject* m : mods) ObjectDataOf(m)->CheckDirty(m, doc);

  const Matrix opMg = op->GetMg();
  std::vector<LReal> sig = {LReal(op->GetDirty(DIRTY_DATA))};
  PushMatrix(sig, opMg);
  for (BaseObject* m : mods) {
    sig.push_back(LReal(m->GetSerial()));
    sig.push_back(LReal(m->GetDirty(DIRTY_DATA | DIRTY_MATRIX)));
    for (const BaseTag* t = m->GetFirstTag(); t; t = static_cast<const BaseTag*>(t->GetNext()))
      sig.push_back(LReal(t->GetDirty(DIRTY_DATA)));
    PushMatrix(sig, m->GetMg());
  }
  if (found != state->caches.end() && found->second.cache && found->second.signature == sig) return true;

  DeformEntry& entry = state->caches[op->GetSerial()];
  BaseObject::Free(entry.cache);
  entry.signature.clear();
  // Every rebuild starts from the object's own points, so deformations never compound.
  entry.cache = static_cast<BaseObject*>(op->GetClone(COPYFLAGS_NO_HIERARCHY));
  if (!entry.cache) {
    GePrint("Evaluation: no memory for the deformed copy of " + op->GetName());
    return true;
  }
  state->stats.rebuilt++;
  for (BaseObject* m : mods) {
    if (Broken(bt, state)) return false;  // the signature stays empty: the next pass rebuilds
    state->stats.modified++;
    if (!ObjectDataOf(m)->ModifyObject(m, doc, entry.cache, opMg, m->GetMg(), 1.0f, 0, bt))
      GePrint("Evaluation: deformer " + m->GetName() + " failed on " + op->GetName());
  }
  if (bt && state->stats.broken) return false;
  entry.signature = sig;
  return true;
}

bool DeformAll(BaseDocument* doc, BaseObject* op, BaseThread* bt, EvalState* state) {
  for (; op; op = op->GetNext()) {
    if (PointObject* po = dynamic_cast<PointObject*>(op))
      if (!Deform(doc, po, bt, state)) return false;
    if (!DeformAll(doc, op->GetDown(), bt, state)) return false;
  }
  return true;
}

}  // namespace

Bool BaseDocument::ExecutePasses(BaseThread* bt, Bool, Bool, Bool caches, LONG flags) {
  EvalState* state = StateOf(this, true);
  state->stats = hostctl::EvalStats();
  // Caches of objects that were freed or moved to another document go first.
  for (auto it = state->caches.begin(); it != state->caches.end();) {
    BaseList2D* n = FindNodeBySerial(it->first);
    if (!n || n->GetDocument() != this) {
      BaseObject::Free(it->second.cache);
      it = state->caches.erase(it);
    } else {
      ++it;
    }
  }

  PriorityList list;
  CollectExecution(GetFirstObject(), list);
  for (const PriorityList::Entry& e : list.Sorted()) {
    if (Broken(bt, state)) return FALSE;
    state->stats.executed++;
    if (BaseObject* op = dynamic_cast<BaseObject*>(e.node)) {
      if (ObjectData* od = ObjectDataOf(op)) od->Execute(op, this, bt, e.priority, flags);
    } else if (BaseTag* tag = dynamic_cast<BaseTag*>(e.node)) {
      if (TagData* td = dynamic_cast<TagData*>(tag->GetNodeData()))
        td->Execute(tag, this, tag->GetObject(), bt, e.priority, flags);
    }
  }
  if (caches && !DeformAll(this, GetFirstObject(), bt, state)) return FALSE;
  return TRUE;
}

BaseObject* BaseObject::GetDeformCache() const {
  EvalState* state = StateOf(GetDocument(), false);
  if (!state) return nullptr;
  auto it = state->caches.find(GetSerial());
  return it == state->caches.end() ? nullptr : it->second.cache;
}

namespace hostctl {
EvalStats LastEvalStats(const BaseDocument* doc) {
  EvalState* state = StateOf(doc, false);
  return state ? state->stats : EvalStats();
}

}  // namespace hostctl
