// A test generator and deformer shared by the generator evaluation tests. The generator counts
// its calls and builds and follows one of two patterns real generators use: the checked
// hierarchy clone of all its children (the clone flags a parameter), or its own change test over
// a dependence list with per-child clones.
#pragma once

#include <vector>

#include "c4d.h"

namespace genfix {

constexpr LONG kGenerator = 1999320;
constexpr LONG kShift = 1999321;

enum : LONG {
  GEN_PATTERN = 1000,  // LONG: PATTERN_xxx
  GEN_FLAGS = 1001,    // LONG: hierarchy clone flags (1)
  GEN_RESULT = 1002,   // LONG: RESULT_xxx
  GEN_OTHER = 1003,    // Real: a parameter nothing reads
  SHIFT_X = 1000,      // Real: how far the deformer moves points along x (1)
};
enum : LONG { PATTERN_CHECKED = 0, PATTERN_DEPENDENCES = 1 };
// RESULT_CLONES: clones of the children; NULL: nothing; IN_TREE: its own first child (refused);
// SPLINE: a linear spline (0,0,0)-(100,0,0)-(100,100,0), built when its cache is missing or its
// parameters changed.
enum : LONG { RESULT_CLONES = 0, RESULT_NULL = 1, RESULT_IN_TREE = 2, RESULT_SPLINE = 3 };

class Generator : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew Generator; }
  static Generator* Of(BaseObject* op) { return static_cast<Generator*>(op->GetNodeData()); }

  Bool Init(GeListNode* node) override {
    BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
    bc->SetLong(GEN_PATTERN, PATTERN_CHECKED);
    bc->SetLong(GEN_FLAGS, HIERARCHYCLONEFLAGS_ASIS);
    bc->SetLong(GEN_RESULT, RESULT_CLONES);
    return TRUE;
  }
  Bool AddToExecution(BaseObject* op, PriorityList* list) override {
    list->Add(op, EXECUTION_GENERATOR, 0);
    return TRUE;
  }
  LONG Execute(BaseObject*, BaseDocument*, BaseThread*, LONG, LONG) override {
    ++executed;
    return EXECUTION_RESULT_OK;
  }

  BaseObject* GetVirtualObjects(BaseObject* op, HierarchyHelp* hh) override {
    ++calls;
    doc = hh->GetDocument();
    mg = hh->GetMg();
    thread = hh->GetThread();
    const BaseContainer* bc = op->GetDataInstance();
    const LONG flags = bc->GetLong(GEN_FLAGS);
    switch (bc->GetLong(GEN_RESULT)) {
      case RESULT_NULL: return nullptr;
      case RESULT_IN_TREE: return op->GetDown();
      case RESULT_SPLINE: return Spline(op, hh);
      default: break;
    }
    return bc->GetLong(GEN_PATTERN) == PATTERN_DEPENDENCES ? Dependences(op, hh, flags) : Checked(op, hh, flags);
  }

  LONG calls = 0, builds = 0, executed = 0;
  bool forceBuild = false;  // the next call builds anew though nothing changed
  BaseDocument* doc = nullptr;
  Matrix mg;
  BaseThread* thread = nullptr;

 private:
  Bool OwnChanges(BaseObject* op, HierarchyHelp* hh) {
    const Bool dirty = op->CheckCache(hh) || op->IsDirty(DIRTY_DATA) || forceBuild;
    forceBuild = false;
    return dirty;
  }

  // All children through the host's checked clone.
  BaseObject* Checked(BaseObject* op, HierarchyHelp* hh, LONG flags) {
    if (!op->GetDown()) return nullptr;
    Bool dirty = OwnChanges(op, hh);
    BaseObject* clone = op->GetAndCheckHierarchyClone(hh, op->GetDown(), flags, &dirty, nullptr, TRUE);
    if (!clone || !dirty) return clone;
    ++builds;
    return clone;
  }

  // The generator's own change test: children's snapshots and identities; generator children
  // through the host's report; then one clone per child under a new null object.
  BaseObject* Dependences(BaseObject* op, HierarchyHelp* hh, LONG flags) {
    op->NewDependenceList();
    Bool dirty = OwnChanges(op, hh);
    std::vector<ULONG> ids;
    for (BaseObject* x = op->GetDown(); x; x = x->GetNext()) Check(op, hh, x, flags, &dirty, ids);
    if (ids != lastIds) dirty = TRUE;
    lastIds = ids;
    if (!dirty) {
      op->TouchDependenceList();
      return op->GetCache(hh);
    }
    ++builds;
    BaseObject* null = BaseObject::Alloc(Onull);
    if (!null) return nullptr;
    // A clone that fails gives up the whole result, so the next pass builds it again.
    for (BaseObject* x = op->GetDown(); x; x = x->GetNext()) {
      BaseObject* c = Build(op, hh, x, flags);
      if (!c) {
        BaseObject::Free(null);
        return nullptr;
      }
      c->InsertUnderLast(null);
    }
    op->TouchDependenceList();
    return null;
  }
  void Check(BaseObject* op, HierarchyHelp* hh, BaseObject* x, LONG flags, Bool* dirty, std::vector<ULONG>& ids) {
    ids.push_back(x->GetIdentityFirst());
    if (x->GetInfo() & OBJECT_GENERATOR) {
      op->GetHierarchyClone(hh, x, flags, dirty, nullptr);
      return;
    }
    if (x->IsDirty(DIRTY_MATRIX | DIRTY_DATA)) *dirty = TRUE;
    op->AddDependence(hh, x);
    for (BaseObject* c = x->GetDown(); c; c = c->GetNext()) Check(op, hh, c, flags, dirty, ids);
    ids.push_back(0);  // end of x's children: moves between levels count
  }
  BaseObject* Build(BaseObject* op, HierarchyHelp* hh, BaseObject* x, LONG flags) {
    if (x->GetInfo() & OBJECT_GENERATOR) return op->GetHierarchyClone(hh, x, flags, nullptr, nullptr);
    x->Touch();
    op->AddDependence(hh, x);
    BaseObject* c = static_cast<BaseObject*>(x->GetClone(284));
    if (!c) return nullptr;
    for (BaseObject* k = x->GetDown(); k; k = k->GetNext()) {
      BaseObject* kc = Build(op, hh, k, flags);
      if (!kc) {
        BaseObject::Free(c);
        return nullptr;
      }
      kc->InsertUnderLast(c);
    }
    return c;
  }

  BaseObject* Spline(BaseObject* op, HierarchyHelp* hh) {
    if (!OwnChanges(op, hh)) return op->GetCache(hh);
    SplineObject* sp = SplineObject::Alloc(3, SPLINETYPE_LINEAR);
    if (!sp) return nullptr;
    ++builds;
    Vector* p = sp->GetPointW();
    p[1] = Vector(100, 0, 0);
    p[2] = Vector(100, 100, 0);
    return sp;
  }

  std::vector<ULONG> lastIds;
};

// Moves every point of the object it deforms by SHIFT_X along x (in the object's own frame).
class Shift : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew Shift; }
  Bool Init(GeListNode* node) override {
    static_cast<BaseList2D*>(node)->GetDataInstance()->SetReal(SHIFT_X, 1.0f);
    return TRUE;
  }
  Bool ModifyObject(BaseObject* mod, BaseDocument*, BaseObject* op, const Matrix&, const Matrix&, Real, LONG,
                    BaseThread*) override {
    PointObject* po = dynamic_cast<PointObject*>(op);
    if (!po) return FALSE;
    const Real dx = mod->GetDataInstance()->GetReal(SHIFT_X);
    Vector* p = po->GetPointW();
    for (LONG i = 0; i < po->GetPointCount(); ++i) p[i].x += dx;
    return TRUE;
  }
};

inline void Register() {
  static const bool done = RegisterObjectPlugin(kGenerator, "Generator", OBJECT_GENERATOR | OBJECT_INPUT, Generator::Alloc, "", "", 0) &&
                           RegisterObjectPlugin(kShift, "Shift", OBJECT_MODIFIER, Shift::Alloc, "", "", 0);
  (void)done;
}

inline BaseObject* MakeGenerator(const char* name, LONG pattern = PATTERN_CHECKED, LONG flags = HIERARCHYCLONEFLAGS_ASIS) {
  Register();
  BaseObject* op = BaseObject::Alloc(kGenerator);
  op->SetName(name);
  op->GetDataInstance()->SetLong(GEN_PATTERN, pattern);
  op->GetDataInstance()->SetLong(GEN_FLAGS, flags);
  return op;
}

inline BaseObject* MakeShift(const char* name, Real dx = 1.0f) {
  Register();
  BaseObject* op = BaseObject::Alloc(kShift);
  op->SetName(name);
  op->GetDataInstance()->SetReal(SHIFT_X, dx);
  return op;
}

// A triangle (0,0,0), (10,0,0), (0,10,0) moved to `at`.
inline PolygonObject* Triangle(const char* name, const Vector& at = Vector()) {
  PolygonObject* op = PolygonObject::Alloc(3, 1);
  Vector* p = op->GetPointW();
  p[1] = Vector(10, 0, 0);
  p[2] = Vector(0, 10, 0);
  op->GetPolygonW()[0] = CPolygon(0, 1, 2);
  op->SetName(name);
  op->SetMl(MatrixMove(at));
  return op;
}

}  // namespace genfix
