// Documents: object tree, selection, mode, time, extensions and undo groups; the host's list
// of documents, world plug-in data and recorded events.
#include <algorithm>
#include <mutex>

#include "hostctl_scene.h"
#include "scene_internal.h"

// --- BaseDocument -----------------------------------------------------------------------------

BaseDocument::BaseDocument() : BaseList2D(Tbasedocument), objects_(this) {
  // GetFps uses the same 30 as its fallback.
  GetDataInstance()->SetLong(DOCUMENT_FPS, 30);
}

BaseDocument* BaseDocument::Alloc() {
  BaseDocument* doc = gNew BaseDocument();
  // Only Alloc runs PrepareNewDocument. Clones made through AllocSame skip it.
  if (doc && !scene::PrepareNewDocument(doc)) {
    delete doc;
    return nullptr;
  }
  return doc;
}

BaseDocument::~BaseDocument() {
  // Extensions (views...) may refer to objects, so they go first.
  for (auto& e : extensions_) delete e.second;
  extensions_.clear();
  // Both the closed groups and a still-open group are freed here.
  for (UndoGroup* g : undo_) scene::FreeUndoGroup(g);
  undo_.clear();
  if (open_) scene::FreeUndoGroup(open_);
  open_ = nullptr;
  BaseObject::Free(helperAxis_);
  // The objects go last, after the helper axis.
  objects_.FreeAll();
}

// A clone copies no views, so it starts as a bare document.
C4DAtom* BaseDocument::AllocSame() const { return gNew BaseDocument(); }

void BaseDocument::InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred) {
  if (!op) return;
  // pred takes priority over parent. A pred or parent equal to op itself is ignored. For example,
  // (op, P, nullptr) makes op P's first child, and (op, nullptr, nullptr) puts it first at the top
  // level.
  if (pred && pred != op) op->InsertAfter(pred);
  else if (parent && parent != op) op->InsertUnder(parent);
  else objects_.InsertFirst(op);
}

namespace {

// Depth-first walk of the objects; f(object, below) where below says whether an ancestor
// matched `mark`; f returns whether this object counts as marked for its descendants.
template <class F> void Walk(BaseObject* op, bool below, F& f) {
  for (; op; op = op->GetNext()) {
    bool marked = f(op, below);
    // The recursion is as deep as the object hierarchy.
    Walk(op->GetDown(), below || marked, f);
  }
}

}  // namespace

BaseObject* BaseDocument::GetActiveObject() const {
  BaseObject* found = nullptr;
  auto f = [&](BaseObject* op, bool) {
    // The walk does not stop at a match; it keeps only the first active object in depth-first
    // order.
    if (!found && op->GetBit(BIT_ACTIVE)) found = op;
    return false;
  };
  Walk(GetFirstObject(), false, f);
  return found;
}

void BaseDocument::GetActiveObjects(AtomArray& arr, Bool children) const {
  arr.Flush();
  auto f = [&](BaseObject* op, bool below) {
    bool active = op->GetBit(BIT_ACTIVE);
    // Example: if A and its child B are both active, children TRUE yields A and B, while FALSE
    // yields only A.
    if (active && (children || !below)) arr.Append(op);
    return active;
  };
  Walk(GetFirstObject(), false, f);
}

void BaseDocument::GetActivePolygonObjects(AtomArray& arr, Bool children) const {
  arr.Flush();
  auto f = [&](BaseObject* op, bool below) {
    // Only active polygon objects count as marked, so an active object of another type does not
    // hide its active polygon children.
    bool active = op->GetBit(BIT_ACTIVE) && op->IsInstanceOf(Opolygon);
    if (active && (children || !below)) arr.Append(op);
    return active;
  };
  Walk(GetFirstObject(), false, f);
}

void BaseDocument::SetSelection(BaseList2D* op, LONG mode) {
  auto setActive = [](BaseList2D* n, bool on) {
    if (bool(n->GetBit(BIT_ACTIVE)) == on) return;
    if (on) n->SetBit(BIT_ACTIVE);
    else n->DelBit(BIT_ACTIVE);
    n->SetDirty(DIRTY_SELECT);
  };
  // SELECTION_NEW with a tag clears the tags of every object. In any other case it clears the
  // objects. A null op with SELECTION_NEW only clears objects.
  if (mode == SELECTION_NEW) {
    const bool tags = dynamic_cast<BaseTag*>(op) != nullptr;
    auto clear = [&](BaseObject* o, bool) {
      if (tags) {
        for (BaseTag* t = o->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) setActive(t, false);
      } else {
        setActive(o, false);
      }
      return false;
    };
    Walk(GetFirstObject(), false, clear);
  }
  if (!op) return;
  // SELECTION_SUB deselects op. Any other mode selects it. DIRTY_SELECT is bumped only when the
  // bit actually changes.
  setActive(op, mode != SELECTION_SUB);
}

LONG BaseDocument::GetFps() const { return GetDataInstance()->GetLong(DOCUMENT_FPS, 30); }

BaseObject* BaseDocument::GetHelperAxis() {
  // The document owns this null object. It is created on first use and freed in the destructor.
  if (!helperAxis_) helperAxis_ = BaseObject::Alloc(Onull);
  if (!helperAxis_) return nullptr;
  BaseObject* active = GetActiveObject();
  // It is moved on every call to the active object's global matrix, or to the identity matrix when
  // nothing is active.
  helperAxis_->SetMl(active ? active->GetMg() : Matrix());
  return helperAxis_;
}

void BaseDocument::SetExtension(LONG key, DocumentExtension* ext) {
  auto it = extensions_.find(key);
  if (it != extensions_.end()) {
    // Setting the same extension again is ignored. Any other value deletes the old one, and a null
    // ext just removes it.
    if (it->second == ext) return;
    delete it->second;
    extensions_.erase(it);
  }
  if (ext) extensions_[key] = ext;
}

DocumentExtension* BaseDocument::GetExtension(LONG key) const {
  auto it = extensions_.find(key);
  return it == extensions_.end() ? nullptr : it->second;
}

Bool BaseDocument::StartUndo() {
  // Nested StartUndo calls share one group; only the outermost call creates it.
  if (openDepth_++ == 0) open_ = scene::NewUndoGroup();
  return TRUE;
}

Bool BaseDocument::EndUndo() {
  // An EndUndo without a matching StartUndo fails.
  if (openDepth_ == 0) return FALSE;
  if (--openDepth_ > 0) return TRUE;
  // An empty group is discarded instead of being stored.
  if (scene::UndoGroupEmpty(open_)) scene::FreeUndoGroup(open_);
  else undo_.push_back(open_);
  open_ = nullptr;
  return TRUE;
}

Bool BaseDocument::AddUndo(LONG kind, BaseList2D* node) {
  if (!open_ || !node) return FALSE;
  return scene::RecordUndo(open_, kind, node);
}

Bool BaseDocument::DoUndo(Bool) {
  if (openDepth_ > 0) {
    // An open group is closed first, so its records can be undone. For example, at depth 2, the
    // depth is set to 1 and EndUndo closes the group.
    openDepth_ = 1;
    EndUndo();
  }
  if (undo_.empty()) return FALSE;
  UndoGroup* g = undo_.back();
  undo_.pop_back();
  scene::RestoreUndoGroup(g);
  scene::FreeUndoGroup(g);
  return TRUE;
}

Bool BaseDocument::CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const {
  BaseDocument* d = dynamic_cast<BaseDocument*>(dst);
  if (!d || !BaseList2D::CopyTo(dst, flags, trn)) return FALSE;
  d->mode_ = mode_;
  d->time_ = time_;
  d->objects_.FreeAll();
  for (BaseObject* op = GetFirstObject(); op; op = op->GetNext()) {
    // COPYFLAGS_NO_HIERARCHY covers the document's own children; the objects are always cloned
    // together with their children.
    BaseObject* copy = static_cast<BaseObject*>(op->GetClone(flags & ~COPYFLAGS_NO_HIERARCHY, trn));
    if (!copy) return FALSE;
    d->objects_.InsertLast(copy);
  }
  return TRUE;
}

// --- The host's documents ---------------------------------------------------------------------

namespace {

// Only the events are guarded by a mutex. The document list, the active document and the world
// data are used without locking.
struct HostState {
  std::vector<BaseDocument*> documents;
  BaseDocument* active = nullptr;
  std::map<LONG, BaseContainer> worldData;
  std::mutex eventMutex;
  std::vector<hostctl::RecordedEvent> events;
};

HostState& Host() {
  static HostState state;
  return state;
}

}  // namespace

BaseDocument* GetActiveDocument() { return Host().active; }
BaseDocument* GetFirstDocument() { return Host().documents.empty() ? nullptr : Host().documents.front(); }

void InsertBaseDocument(BaseDocument* doc) {
  if (!doc) return;
  auto& docs = Host().documents;
  // A document already in the list is ignored. The first document inserted becomes the active one.
  if (std::find(docs.begin(), docs.end(), doc) != docs.end()) return;
  docs.push_back(doc);
  if (!Host().active) Host().active = doc;
}

void SetActiveDocument(BaseDocument* doc) {
  auto& docs = Host().documents;
  // A document that is not in the host's list cannot become active; the call then changes nothing.
  if (std::find(docs.begin(), docs.end(), doc) != docs.end()) Host().active = doc;
}

void KillDocument(BaseDocument*& doc) {
  if (!doc) return;
  auto& docs = Host().documents;
  docs.erase(std::remove(docs.begin(), docs.end(), doc), docs.end());
  // When the active document is killed, the first remaining document takes its place.
  if (Host().active == doc) Host().active = docs.empty() ? nullptr : docs.front();
  delete doc;
  doc = nullptr;
}

// Freeing a document also removes it from the host's list.
void BaseDocument::Free(BaseDocument*& doc) { KillDocument(doc); }

BaseContainer* GetWorldPluginData(LONG id) {
  auto it = Host().worldData.find(id);
  return it == Host().worldData.end() ? nullptr : &it->second;
}

Bool SetWorldPluginData(LONG id, const BaseContainer& bc, Bool add) {
  auto it = Host().worldData.find(id);
  // add merges into an existing entry. Otherwise, including when no entry exists yet, bc replaces
  // or creates the entry.
  if (it != Host().worldData.end() && add) it->second.MergeContainer(bc);
  else Host().worldData[id] = bc;
  return TRUE;
}

void EventAdd(LONG flags) {
  std::lock_guard<std::mutex> lock(Host().eventMutex);
  // Kind 0 marks a plain event and kind 1 a special event with two parameters.
  Host().events.push_back(hostctl::RecordedEvent{0, flags, 0, 0});
}

void SpecialEventAdd(LONG type, VULONG p1, VULONG p2) {
  std::lock_guard<std::mutex> lock(Host().eventMutex);
  Host().events.push_back(hostctl::RecordedEvent{1, type, p1, p2});
}

namespace hostctl {

std::vector<RecordedEvent> Events() {
  std::lock_guard<std::mutex> lock(Host().eventMutex);
  return Host().events;
}

void ClearEvents() {
  std::lock_guard<std::mutex> lock(Host().eventMutex);
  Host().events.clear();
}

void FreeAllDocuments() {
  while (!Host().documents.empty()) {
    // Documents are freed from the back, so each KillDocument of the active document hands
    // activity to the front.
    BaseDocument* d = Host().documents.back();
    KillDocument(d);
  }
  Host().worldData.clear();
}

}  // namespace hostctl
