// Shaders owned by nodes, and the messages a linking shader passes on.
#include <mutex>
#include <new>
#include <vector>

#include "c4d_render.h"
#include "c4d_shaderlinks.h"
#include "hostctl_shaders.h"
#include "../scene/scene_internal.h"

// Adds sh to this node's own shader list, creating the list on first use. When pred is already in
// that list and is not sh itself, sh goes directly after pred; in any other case it goes to the
// front. It returns FALSE for a null sh, for a sh that is an ancestor of this node, or when the
// list head cannot be allocated.
Bool BaseList2D::InsertShader(BaseShader* sh, BaseShader* pred) {
  // A shader cannot own one of its owners (the walk goes up through parents and owning lists).
  if (!sh || sh->IsAncestorOf(this)) return FALSE;
  if (!shaders_) {
    // The head is owned by this node and is deleted in ~BaseList2D, which also frees every shader
    // still in it.
    shaders_ = new (std::nothrow) GeListHead(this);
    if (!shaders_) return FALSE;
  }
  // A pred that lives in another list would move sh into that list, so only a pred in this node's
  // own list is honoured.
  if (pred && pred != sh && pred->GetListHead() == shaders_) sh->InsertAfter(pred);
  else shaders_->InsertFirst(sh);
  return TRUE;
}

BaseShader* BaseList2D::GetFirstShader() const {
  return shaders_ ? static_cast<BaseShader*>(shaders_->GetFirst()) : nullptr;
}

namespace scene {

// Replaces dst's shaders with clones of src's, in the same order. It then repoints dst's container
// links so they name the clones instead of the originals. BaseList2D::CopyTo copies the container
// before calling this, which is why dst still links to src's shaders at this point. For example,
// if entry 5 of dst links to src's shader A, it is set to A's clone.
Bool CopyOwnedShaders(const BaseList2D* src, BaseList2D* dst, LONG flags, AliasTrans* trn) {
  // The list head of dst's first shader is dst's own shader list, so this frees all of dst's
  // previous shaders.
  if (BaseShader* first = dst->GetFirstShader()) first->GetListHead()->FreeAll();
  std::vector<std::pair<const BaseShader*, BaseShader*>> copies;
  BaseShader* pred = nullptr;
  for (const BaseShader* sh = src->GetFirstShader(); sh; sh = sh->GetNext()) {
    BaseShader* copy = static_cast<BaseShader*>(sh->GetClone(flags, trn));
    // On failure, the copies made so far stay in dst and FALSE is returned.
    if (!copy || !dst->InsertShader(copy, pred)) {
      BaseShader::Free(copy);
      return FALSE;
    }
    copies.emplace_back(sh, copy);
    // Each copy is inserted after the previous one, which keeps src's order; a null pred puts the
    // first copy at the front.
    pred = copy;
  }
  if (copies.empty()) return TRUE;
  BaseContainer* bc = dst->GetDataInstance();
  // Every entry is checked against every copy, so the cost grows with entries times shaders.
  for (LONG i = 0; i < bc->GetEntryCount(); ++i) {
    const LONG id = bc->GetIndexId(i);
    const BaseList2D* target = bc->GetData(id).GetLink();
    for (const auto& c : copies)
      if (target == c.first) bc->SetLink(id, c.second);
  }
  return TRUE;
}

}  // namespace scene

Bool HandleShaderMessage(GeListNode* node, BaseShader* sub, LONG type, void* data) {
  (void)node;
  // With no sub-shader there is nothing to ask, and the message counts as handled.
  return sub ? sub->Message(type, data) : TRUE;
}

namespace {

// Guards the recorded calls, which may be added from several threads.
std::mutex gInitialMutex;
std::vector<hostctl::InitialChannelCall>& InitialCalls() {
  static std::vector<hostctl::InitialChannelCall> calls;
  return calls;
}

}  // namespace

void HandleInitialChannel(GeListNode* node, LONG id, LONG type, void* data) {
  (void)data;
  const BaseList2D* bl = dynamic_cast<const BaseList2D*>(node);
  std::lock_guard<std::mutex> lock(gInitialMutex);
  // Nodes that are not BaseList2D are recorded with serial 0, which no node has because serials
  // start at 1.
  InitialCalls().push_back({bl ? bl->GetSerial() : 0, id, type});
}

namespace hostctl {

std::vector<InitialChannelCall> InitialChannelCalls() {
  std::lock_guard<std::mutex> lock(gInitialMutex);
  // Returns a copy, so the caller can read it without holding the lock.
  return InitialCalls();
}

void ClearInitialChannelCalls() {
  std::lock_guard<std::mutex> lock(gInitialMutex);
  InitialCalls().clear();
}

}  // namespace hostctl
