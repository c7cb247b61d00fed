// Undo: each AddUndo keeps what its kind restores, keyed by the node's identity so an entry
// whose node was freed meanwhile is skipped. Restoring writes the saved state back into the
// live nodes (they keep their identities) and bumps their dirty counters like any other change.
#include <algorithm>
#include <memory>

#include "scene_internal.h"

// The saved state of one object (without children): name, parameters, matrix, modes,
// selections, and clones of its tags with the identities of the tags they came from.
class ObjectSnapshot {
 public:
  ~ObjectSnapshot() {
    BaseObject::Free(object_);
  }

  static std::unique_ptr<ObjectSnapshot> Take(BaseObject* op) {
    std::unique_ptr<ObjectSnapshot> s(new ObjectSnapshot());
    s->serial_ = op->GetSerial();
    s->object_ = static_cast<BaseObject*>(op->GetClone(COPYFLAGS_NO_HIERARCHY));
    if (!s->object_) return nullptr;
    for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) s->tagSerials_.push_back(t->GetSerial());
    return s;
  }

  // Writes the state back into the live object, if it still exists.
  void Restore() {
    BaseObject* op = dynamic_cast<BaseObject*>(FindNodeBySerial(serial_));
    if (!op || !object_ || op->GetType() != object_->GetType()) return;
    op->SetName(object_->GetName());
    op->SetData(object_->GetData(), FALSE);
    op->SetMl(object_->ml_);
    op->editorMode_ = object_->editorMode_;
    op->renderMode_ = object_->renderMode_;
    op->deformMode_ = object_->deformMode_;
    PointObject* pd = dynamic_cast<PointObject*>(op);
    PointObject* ps = dynamic_cast<PointObject*>(object_);
    if (pd && ps) {
      ps->pointS_.CopyTo(&pd->pointS_);
      ps->pointH_.CopyTo(&pd->pointH_);
      pd->SetDirty(DIRTY_SELECT);
    }
    PolygonObject* gd = dynamic_cast<PolygonObject*>(op);
    PolygonObject* gs = dynamic_cast<PolygonObject*>(object_);
    if (gd && gs) {
      gs->polyS_.CopyTo(&gd->polyS_);
      gs->polyH_.CopyTo(&gd->polyH_);
      gs->edgeS_.CopyTo(&gd->edgeS_);
      gs->edgeH_.CopyTo(&gd->edgeH_);
      gs->phongBreak_.CopyTo(&gd->phongBreak_);
      scene::CopyNgons(gs->ngons_, gd->ngons_);
    }
    scene::CopyNodeData(object_, op, 0, nullptr);
    RestoreTags(op);
  }

 private:
  ObjectSnapshot() = default;

  // Tags that still live on the object get their content back; tags that are gone are replaced
  // by the saved clones; tags added since are freed; the saved order is restored.
  void RestoreTags(BaseObject* op) {
    std::vector<BaseTag*> order;
    size_t i = 0;
    for (BaseTag* saved = object_->GetFirstTag(); saved; ++i) {
      BaseTag* nextSaved = static_cast<BaseTag*>(saved->GetNext());
      BaseTag* live = i < tagSerials_.size() ? dynamic_cast<BaseTag*>(FindNodeBySerial(tagSerials_[i])) : nullptr;
      if (live && live->GetObject() == op && live->GetType() == saved->GetType() && saved->CopyTo(live, 0, nullptr)) {
        order.push_back(live);
      } else {
        saved->Remove();
        order.push_back(saved);
      }
      saved = nextSaved;
    }
    for (BaseTag* t = op->GetFirstTag(); t;) {
      BaseTag* next = static_cast<BaseTag*>(t->GetNext());
      if (std::find(order.begin(), order.end(), t) == order.end()) BaseTag::Free(t);
      t = next;
    }
    BaseTag* pred = nullptr;
    for (BaseTag* t : order) {
      t->Remove();
      op->InsertTag(t, pred);
      pred = t;
    }
  }

  LULONG serial_ = 0;
  BaseObject* object_ = nullptr;
  std::vector<LULONG> tagSerials_;
};

namespace {

// Removes and frees a node made after a record. Nodes of its subtree as old as the record
// (serial up to `newest`) were moved in meanwhile: they are lifted out to just before it first,
// so freeing it takes none of them along (they stay, after the recorded children).
void FreeYoungNode(BaseList2D* young, LULONG newest) {
  struct Lift {
    static void Out(GeListNode* under, GeListNode* at, LULONG newest) {
      for (GeListNode* c = under->GetDown(); c;) {
        GeListNode* next = c->GetNext();
        BaseList2D* n = dynamic_cast<BaseList2D*>(c);
        if (n && n->GetSerial() <= newest) c->InsertBefore(at);
        else Out(c, at, newest);
        c = next;
      }
    }
  };
  // A node outside any list has no place to lift to.
  if (young->GetUp() || young->GetListHead()) Lift::Out(young, young, newest);
  young->Remove();
  delete young;
}

// One recorded change.
class UndoEntry {
 public:
  virtual ~UndoEntry() = default;
  virtual void Restore() = 0;
};

// Kinds 40 and 41: objects with tags and selections (40 also every descendant and the order of
// the children below each of them).
class ChangeEntry : public UndoEntry {
 public:
  struct Children {
    LULONG parent;
    std::vector<LULONG> children;
  };
  std::vector<std::unique_ptr<ObjectSnapshot>> objects;
  std::vector<Children> structure;  // parents in pre-order
  LULONG newest = 0;                // nodes younger than this were made after the record

  // Every recorded child goes back under its parent before any young node is freed: a young
  // node may hold recorded nodes moved into it, which freeing it would take along.
  void Restore() override {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->Restore();
    for (const Children& c : structure) ReinsertChildren(c);
    for (const Children& c : structure) FreeYoungChildren(c);
  }

 private:
  // The recorded children that still exist come back in their order, first below the parent;
  // older nodes moved in meanwhile stay, after them.
  static void ReinsertChildren(const Children& rec) {
    GeListNode* parent = FindNodeBySerial(rec.parent);
    if (!parent) return;
    GeListNode* pred = nullptr;
    for (LULONG serial : rec.children) {
      GeListNode* child = FindNodeBySerial(serial);
      if (!child || child->IsAncestorOf(parent)) continue;
      if (pred) child->InsertAfter(pred);
      else child->InsertUnder(parent);
      pred = child;
    }
  }

  // Children made since the record are freed.
  void FreeYoungChildren(const Children& rec) const {
    GeListNode* parent = FindNodeBySerial(rec.parent);
    if (!parent) return;
    for (GeListNode* c = parent->GetDown(); c;) {
      GeListNode* next = c->GetNext();
      BaseList2D* n = dynamic_cast<BaseList2D*>(c);
      if (n && n->GetSerial() > newest) FreeYoungNode(n, newest);
      c = next;
    }
  }
};

// A tag or another node under kind 40 or 41: a full clone copied back.
class NodeCloneEntry : public UndoEntry {
 public:
  LULONG serial = 0;
  BaseList2D* clone = nullptr;
  ~NodeCloneEntry() override { delete clone; }
  void Restore() override {
    BaseList2D* node = FindNodeBySerial(serial);
    if (node && clone && node->GetType() == clone->GetType()) clone->CopyTo(node, COPYFLAGS_NO_HIERARCHY, nullptr);
  }
};

// Kind 42: matrix and parameter container.
class SmallEntry : public UndoEntry {
 public:
  LULONG serial = 0;
  bool hasMatrix = false;
  Matrix ml;
  BaseContainer data;
  void Restore() override {
    BaseList2D* node = FindNodeBySerial(serial);
    if (!node) return;
    node->SetData(data, FALSE);
    if (BaseObject* op = dynamic_cast<BaseObject*>(node); op && hasMatrix) op->SetMl(ml);
  }
};

// Kind 44: a new node; undo removes and frees it.
class NewEntry : public UndoEntry {
 public:
  LULONG serial = 0;
  void Restore() override {
    if (BaseList2D* node = FindNodeBySerial(serial)) FreeYoungNode(node, serial - 1);
  }
};

bool SnapshotSubtree(BaseObject* op, bool children, ChangeEntry& entry) {
  std::unique_ptr<ObjectSnapshot> s = ObjectSnapshot::Take(op);
  if (!s) return false;
  entry.objects.push_back(std::move(s));
  if (!children) return true;
  ChangeEntry::Children rec{op->GetSerial(), {}};
  for (BaseObject* c = op->GetDown(); c; c = c->GetNext()) rec.children.push_back(c->GetSerial());
  entry.structure.push_back(rec);
  for (BaseObject* c = op->GetDown(); c; c = c->GetNext())
    if (!SnapshotSubtree(c, true, entry)) return false;
  return true;
}

}  // namespace

class UndoGroup {
 public:
  std::vector<std::unique_ptr<UndoEntry>> entries;
};

namespace scene {

void FreeUndoGroup(UndoGroup* g) { delete g; }

UndoGroup* NewUndoGroup() { return new UndoGroup(); }

bool UndoGroupEmpty(const UndoGroup* g) { return g->entries.empty(); }

Bool RecordUndo(UndoGroup* g, LONG kind, BaseList2D* node) {
  BaseObject* op = dynamic_cast<BaseObject*>(node);
  switch (kind) {
    case UNDO_CHANGE:
    case UNDO_CHANGE_NOCHILDS: {
      if (op) {
        std::unique_ptr<ChangeEntry> e(new ChangeEntry());
        e->newest = NewestSerial();
        if (!SnapshotSubtree(op, kind == UNDO_CHANGE, *e)) return FALSE;
        g->entries.push_back(std::move(e));
        return TRUE;
      }
      std::unique_ptr<NodeCloneEntry> e(new NodeCloneEntry());
      e->serial = node->GetSerial();
      e->clone = static_cast<BaseList2D*>(node->GetClone(COPYFLAGS_NO_HIERARCHY));
      if (!e->clone) return FALSE;
      g->entries.push_back(std::move(e));
      return TRUE;
    }
    case UNDO_CHANGE_SMALL: {
      std::unique_ptr<SmallEntry> e(new SmallEntry());
      e->serial = node->GetSerial();
      e->data = node->GetData();
      if (op) {
        e->hasMatrix = true;
        e->ml = op->GetMl();
      }
      g->entries.push_back(std::move(e));
      return TRUE;
    }
    case UNDO_NEW: {
      if (node->IsInstanceOf(Tbasedocument)) return FALSE;
      std::unique_ptr<NewEntry> e(new NewEntry());
      e->serial = node->GetSerial();
      g->entries.push_back(std::move(e));
      return TRUE;
    }
    default: return FALSE;
  }
}

void RestoreUndoGroup(UndoGroup* g) {
  for (auto it = g->entries.rbegin(); it != g->entries.rend(); ++it) (*it)->Restore();
}

}  // namespace scene
