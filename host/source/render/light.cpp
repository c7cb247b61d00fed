// Light objects, object restrictions and in/exclude inclusion tables.
#include "c4d_light.h"

#include <algorithm>

#include "c4d.h"

namespace {

class LightObject : public BaseObject {
 public:
  LightObject() : BaseObject(Olight) {}
};

// Makes an Olight with white colour, brightness 1, omni type, shadows off and exclude mode. The
// LONG argument is unused. It returns NULL when gNew fails.
BaseObject* AllocLightObject(LONG) {
  LightObject* op = gNew LightObject;
  if (!op) return nullptr;
  BaseContainer* bc = op->GetDataInstance();
  bc->SetVector(LIGHT_COLOR, Vector(1, 1, 1));
  bc->SetReal(LIGHT_BRIGHTNESS, 1.0f);
  bc->SetLong(LIGHT_TYPE, LIGHT_TYPE_OMNI);
  bc->SetBool(LIGHT_SHADOW, FALSE);
  bc->SetLong(LIGHT_EXCLUSION_MODE, LIGHT_EXCLUSION_EXCLUDE);
  return op;
}

// Lights are a built-in object type the scene model creates through this hook.
struct RegisterLight {
  // The constructor of this namespace-scope object runs during static initialisation, so Olight is
  // registered before any scene code can ask for it.
  RegisterLight() { BaseObject::RegisterBuiltinType(Olight, AllocLightObject); }
} g_registerLight;

}  // namespace

// --- Restrictions -------------------------------------------------------------------------------

Bool ObjectRestriction::Lists(const BaseObject* op) const {
  // Membership is by pointer identity. A NULL op is never listed.
  return op && std::find(objects_.begin(), objects_.end(), op) != objects_.end();
}

// Diffuse and specular are always switched off together. A NULL restriction or an empty list
// leaves every object lit. Include mode unlights objects that are not listed, and exclude mode
// unlights the listed ones.
void CalcRestrictionInc(const ObjectRestriction* lr, const BaseObject* op, Bool& nodif, Bool& nospec) {
  Bool unlit = FALSE;
  if (lr && lr->object_cnt > 0) {
    const Bool listed = lr->Lists(op);
    unlit = lr->mode == LIGHT_EXCLUSION_INCLUDE ? !listed : listed;
  }
  nodif = unlit;
  nospec = unlit;
}

// --- Inclusion tables ---------------------------------------------------------------------------

InclusionTable* InExcludeData::BuildInclusionTable(BaseDocument* doc, LONG hierarchyFlags) const {
  InclusionTable* table = gNew InclusionTable;
  if (!table) return nullptr;
  for (const Entry& e : entries_) {
    const BaseList2D* node = e.link.GetLink(doc);
    // Links that do not resolve in doc are dropped. An entry covers its hierarchy when its flags
    // share any bit with hierarchyFlags.
    if (node) table->nodes_.push_back({node, (e.flags & hierarchyFlags) != 0});
  }
  return table;
}

Bool InclusionTable::Check(const BaseList2D* node) const {
  if (!node) return FALSE;
  for (const Entry& e : nodes_) {
    if (e.node == node) return TRUE;
    // A hierarchy entry also matches any descendant of its node, so listing a group takes in
    // everything below it.
    if (e.hierarchy && e.node != node && e.node->IsAncestorOf(node)) return TRUE;
  }
  return FALSE;
}

// Nulls the caller's pointer. A NULL table is accepted.
void FreeInclusionTable(InclusionTable*& table) {
  delete table;
  table = nullptr;
}
