// Atoms, list nodes and named nodes: tree links, parameters, dirty counters and identities.
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "c4d_messages.h"
#include "c4d_scene_atom.h"
#include "scene_internal.h"

// --- Identities -------------------------------------------------------------------------------

namespace {

// Serials start at 1 and only grow, so an identity is never given to a second node while the
// host runs. The table lets links find out whether their node is still alive.
std::atomic<LULONG> gNextSerial{1};
std::mutex gNodesMutex;
// Maps each live BaseList2D's serial to the node. The constructor adds the entry and the
// destructor removes it, both under gNodesMutex.
std::unordered_map<LULONG, BaseList2D*>& Nodes() {
  static std::unordered_map<LULONG, BaseList2D*> nodes;
  return nodes;
}

}  // namespace

// Returns 0 until the first node has been created, because the counter starts at 1.
LULONG scene::NewestSerial() { return gNextSerial.load() - 1; }

BaseList2D* FindNodeBySerial(LULONG serial) {
  std::lock_guard<std::mutex> lock(gNodesMutex);
  auto it = Nodes().find(serial);
  return it == Nodes().end() ? nullptr : it->second;
}

Bool GetNodeIdentity(const BaseList2D* node, ULONG& first, ULONG& second) {
  if (!node) {
    // A null node gets all-ones identity halves and FALSE.
    first = second = 0xffffffffu;
    return FALSE;
  }
  first = node->GetIdentityFirst();
  second = node->GetIdentitySecond();
  return TRUE;
}

// --- C4DAtom ----------------------------------------------------------------------------------

Bool C4DAtom::GetParameter(const DescID&, GeData&, LONG) { return FALSE; }
Bool C4DAtom::SetParameter(const DescID&, const GeData&, LONG) { return FALSE; }
Bool C4DAtom::Message(LONG, void*) { return TRUE; }
// The base copy carries no data; it only succeeds between atoms of the same type.
Bool C4DAtom::CopyTo(C4DAtom* dst, LONG, AliasTrans*) const { return dst && dst->type_ == type_; }

// Builds an empty atom of the same kind and copies into it. If the copy fails, the new atom is
// deleted and NULL is returned.
C4DAtom* C4DAtom::GetClone(LONG flags, AliasTrans* trn) const {
  C4DAtom* c = AllocSame();
  if (!c) return nullptr;
  if (!CopyTo(c, flags, trn)) {
    delete c;
    return nullptr;
  }
  return c;
}

// --- GeListHead -------------------------------------------------------------------------------

GeListHead::~GeListHead() {
  // With notification off, removing each node does not report back to an owner that may itself be
  // partly destroyed. For example, ~BaseList2D deletes its shader list.
  notify_ = false;
  FreeAll();
}

GeListNode* GeListHead::GetLast() const {
  // This is a linear walk along the list, with no stored tail.
  GeListNode* n = first_;
  while (n && n->next_) n = n->next_;
  return n;
}

void GeListHead::InsertFirst(GeListNode* node) {
  // Refusing an ancestor of the owner keeps the tree free of cycles. Remove comes first so that a
  // node already in some list can be moved.
  if (!node || node->IsAncestorOf(owner_)) return;
  node->Remove();
  node->Link(nullptr, this, nullptr, first_);
}

void GeListHead::InsertLast(GeListNode* node) {
  if (!node || node->IsAncestorOf(owner_)) return;
  node->Remove();
  node->Link(nullptr, this, GetLast(), nullptr);
}

void GeListHead::FreeAll() {
  while (first_) {
    GeListNode* n = first_;
    // The node is unlinked before its deletion, so its destructor finds it already detached.
    n->Remove();
    delete n;
  }
}

void GeListHead::Changed() {
  if (notify_ && owner_) owner_->ListChanged(this);
}

// --- GeListNode -------------------------------------------------------------------------------

GeListNode::~GeListNode() {
  // Each child's destructor frees that child's own children, so the whole subtree goes
  // depth-first. The node then unlinks itself.
  while (down_) {
    GeListNode* c = down_;
    c->Remove();
    delete c;
  }
  Remove();
}

GeListNode* GeListNode::GetDownLast() const {
  GeListNode* n = down_;
  while (n && n->next_) n = n->next_;
  return n;
}

GeListHead* GeListNode::GetListHead() const {
  const GeListNode* n = this;
  while (n->up_) n = n->up_;
  return n->head_;
}

// The walk goes on through list heads to their owners: an object's tags lie below the object,
// so an object must not go into the tag list of one of its descendants.
bool GeListNode::IsAncestorOf(const GeListNode* n) const {
  while (n) {
    if (n == this) return true;
    // Example: a tag's head_ leads to its object, and the object's head_ leads to the document
    // that owns the object list.
    n = n->up_ ? n->up_ : n->head_ ? n->head_->owner_ : nullptr;
  }
  return false;
}

// Callers call Remove first, so this node starts unlinked. The node becomes the first child or the
// list's first node when it has no predecessor. The parent, or else the list head, is told that
// its contents changed.
void GeListNode::Link(GeListNode* up, GeListHead* head, GeListNode* pred, GeListNode* next) {
  up_ = up;
  head_ = up ? nullptr : head;
  pred_ = pred;
  next_ = next;
  if (pred) pred->next_ = this;
  else if (up) up->down_ = this;
  else if (head) head->first_ = this;
  if (next) next->pred_ = this;
  if (up) up->ListChanged(nullptr);
  else if (head) head->Changed();
}

void GeListNode::Remove() {
  GeListNode* up = up_;
  GeListHead* head = head_;
  // An unlinked node returns early, so removing it twice sends no second change notice.
  if (!up && !head && !pred_ && !next_) return;
  if (pred_) pred_->next_ = next_;
  else if (up) up->down_ = next_;
  else if (head) head->first_ = next_;
  if (next_) next_->pred_ = pred_;
  up_ = pred_ = next_ = nullptr;
  head_ = nullptr;
  if (up) up->ListChanged(nullptr);
  else if (head) head->Changed();
}

void GeListNode::InsertUnder(GeListNode* parent) {
  if (!parent || IsAncestorOf(parent)) return;
  Remove();
  Link(parent, nullptr, nullptr, parent->down_);
}

void GeListNode::InsertUnderLast(GeListNode* parent) {
  if (!parent || IsAncestorOf(parent)) return;
  Remove();
  Link(parent, nullptr, parent->GetDownLast(), nullptr);
}

void GeListNode::InsertBefore(GeListNode* next) {
  if (!next || IsAncestorOf(next)) return;
  Remove();
  // The node takes over next's parent or list. A node passed itself counts as its own ancestor, so
  // self-insertion is ignored.
  Link(next->up_, next->head_, next->pred_, next);
}

void GeListNode::InsertAfter(GeListNode* pred) {
  if (!pred || IsAncestorOf(pred)) return;
  Remove();
  Link(pred->up_, pred->head_, pred, pred->next_);
}

BaseDocument* GeListNode::GetDocument() const {
  const GeListNode* n = this;
  while (n->up_) n = n->up_;
  // The list head's owner decides the document; for the document's object list, that owner is the
  // document itself.
  if (n->head_ && n->head_->GetOwner()) return n->head_->GetOwner()->GetDocument();
  // A cache lies in the document of the object it belongs to, so links into it resolve there.
  const GeListNode* owner = scene::CacheOwner(n);
  return owner ? owner->GetDocument() : nullptr;
}

Bool GeListNode::CopyChildrenTo(GeListNode* dst, LONG flags, AliasTrans* trn) const {
  // dst's old children are freed even when COPYFLAGS_NO_HIERARCHY is set, so dst ends up without
  // children in that case.
  while (dst->down_) {
    GeListNode* c = dst->down_;
    c->Remove();
    delete c;
  }
  if (flags & COPYFLAGS_NO_HIERARCHY) return TRUE;
  for (const GeListNode* c = down_; c; c = c->next_) {
    GeListNode* copy = static_cast<GeListNode*>(c->GetClone(flags, trn));
    if (!copy) return FALSE;
    // Clones are appended, which keeps the original order. A failed clone returns FALSE and leaves
    // the earlier clones in dst.
    copy->InsertUnderLast(dst);
  }
  return TRUE;
}

// --- BaseList2D -------------------------------------------------------------------------------

BaseList2D::BaseList2D(LONG type) : GeListNode(type), serial_(gNextSerial++) {
  std::lock_guard<std::mutex> lock(gNodesMutex);
  Nodes()[serial_] = this;
}

BaseList2D::~BaseList2D() {
  FreePluginData();
  delete shaders_;
  std::lock_guard<std::mutex> lock(gNodesMutex);
  // Unregistering happens last, so FindNodeBySerial keeps finding the node while its plugin data
  // and shaders are freed.
  Nodes().erase(serial_);
}

Bool BaseList2D::SetData(const BaseContainer& bc, Bool add) {
  // add merges bc into the existing data; otherwise bc replaces it. Both mark the data dirty.
  if (add) data_.MergeContainer(bc);
  else bc.CopyTo(&data_);
  SetDirty(DIRTY_DATA);
  return TRUE;
}

namespace {
// Component 1000, 1001, 1002 of a vector parameter: x, y, z.
bool VectorComponent(const DescID& id, int& comp) {
  if (id.GetDepth() != 2) return false;
  // Example: the id (5, 1001) gives comp 1, which is the y component of parameter 5.
  comp = id[1].id - 1000;
  return comp >= 0 && comp <= 2;
}
}  // namespace

Bool BaseList2D::GetParameter(const DescID& id, GeData& data, LONG flags) {
  // A plugin's own parameter handling takes precedence over the container.
  if (scene::GetPluginParameter(this, id, data, flags)) return TRUE;
  if (id.GetDepth() < 1) return FALSE;
  const GeData* d = data_.GetDataPointer(id[0].id);
  if (!d) return FALSE;
  if (id.GetDepth() == 1) {
    data = *d;
    return TRUE;
  }
  int comp;
  if (!VectorComponent(id, comp) || (d->GetType() != DA_VECTOR && d->GetType() != DA_LVECTOR)) return FALSE;
  LVector v = d->GetLVector();
  // The component is returned in the precision of the stored vector: Real for DA_VECTOR and LReal
  // for DA_LVECTOR.
  if (d->GetType() == DA_VECTOR) data = GeData(Real(v[comp]));
  else data = GeData(LReal(v[comp]));
  return TRUE;
}

Bool BaseList2D::SetParameter(const DescID& id, const GeData& data, LONG flags) {
  if (scene::SetPluginParameter(this, id, data, flags)) {
    scene::DataChanged(this);
    return TRUE;
  }
  // A depth-1 id stores the whole value as given. A depth-0 id fails in VectorComponent below.
  if (id.GetDepth() == 1) {
    data_.SetData(id[0].id, data);
  } else {
    int comp;
    if (!VectorComponent(id, comp)) return FALSE;
    if (data.GetType() != DA_REAL && data.GetType() != DA_LREAL && data.GetType() != DA_LONG) return FALSE;
    const GeData* d = data_.GetDataPointer(id[0].id);
    if (d && d->GetType() != DA_VECTOR && d->GetType() != DA_LVECTOR) return FALSE;
    // A vector that is not stored yet starts from zero. For example, setting (7, 1002) to 2 stores
    // Vector(0, 0, 2).
    LVector v = d ? d->GetLVector() : LVector();
    v[comp] = data.GetType() == DA_LONG ? LReal(data.GetLong()) : data.GetLReal();
    // The stored precision is kept. A new vector is stored as Vector.
    if (d && d->GetType() == DA_LVECTOR) data_.SetLVector(id[0].id, v);
    else data_.SetVector(id[0].id, Vector(v));
  }
  scene::DataChanged(this);
  return TRUE;
}

Bool BaseList2D::Message(LONG type, void* data) {
  if (type == MSG_UPDATE) SetDirty(DIRTY_DATA);
  else if (type == MSG_CHANGE) scene::DataChanged(this);
  // Both messages still go on to the plugin, and its answer is the result.
  return scene::SendPluginMessage(this, type, data);
}

Bool BaseList2D::CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const {
  BaseList2D* d = dynamic_cast<BaseList2D*>(dst);
  if (!d || d->type_ != type_) return FALSE;
  // The order matters: the container must already be copied when CopyOwnedShaders repoints its
  // shader links.
  d->name_ = name_;
  // The consumed mark belongs to the evaluation of the original; a copy is not consumed.
  const LONG bits = (flags & COPYFLAGS_NO_BITS) ? 0 : bits_ & ~LONG(BIT_CONTROLOBJECT);
  // The active bit is the node's selection: changing it is a selection change.
  if ((bits ^ d->bits_) & BIT_ACTIVE) d->SetDirty(DIRTY_SELECT);
  d->bits_ = bits;
  data_.CopyTo(&d->data_);
  d->SetDirty(DIRTY_DATA);
  // Owned shaders go with the copy, and its links name their copies, not the original's shaders.
  if (!scene::CopyOwnedShaders(this, d, flags, trn)) return FALSE;
  // A failed step returns FALSE, and whatever was copied before it stays in dst.
  if (!scene::CopyNodeData(this, d, flags, trn)) return FALSE;
  return CopyChildrenTo(d, flags, trn);
}

// Bit i above DIRTY_MATRIX selects counter i, and the selected counters are summed. For example,
// DIRTY_MATRIX together with the next bit returns dirty_[0] + dirty_[1].
ULONG BaseList2D::GetDirty(LONG flags) const {
  ULONG sum = 0;
  for (int i = 0; i < kDirtyCounterCount; ++i)
    if (flags & (DIRTY_MATRIX << i)) sum += dirty_[i];
  return sum;
}

void BaseList2D::SetDirty(LONG flags) {
  for (int i = 0; i < kDirtyCounterCount; ++i)
    if (flags & (DIRTY_MATRIX << i)) ++dirty_[i];
}

// Any insertion or removal below the node, or in one of its lists, bumps the children counter.
void BaseList2D::ListChanged(GeListHead*) { SetDirty(DIRTY_CHILDREN); }

// --- AtomArray --------------------------------------------------------------------------------

AtomArray* AtomArray::Alloc() { return gNew AtomArray(); }
void AtomArray::Free(AtomArray*& arr) { gDelete(arr); }

LONG AtomArray::Find(const C4DAtom* a) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == a) return LONG(i);
  // This is a linear search by pointer, returning NOTOK when the atom is absent.
  return NOTOK;
}
