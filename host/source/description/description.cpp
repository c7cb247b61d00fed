/*
 * Builds a parameter description as an ordered list of id and settings-container pairs from
 * description resources. Each resource's includes are appended before its own parameters, so later
 * definitions replace earlier ones with the same id. A node gets its description from its NodeData
 * hook, or otherwise from the resource registered for its type. IsParameterShown walks a
 * parameter's parent groups looking for a hidden one. IsParameterEnabled asks the NodeData hook,
 * passing the current value.
 */
#include "c4d_description.h"

#include "c4d_plugin.h"
#include "c4d_registry.h"
#include "c4d_resource.h"
#include "c4d_scene_atom.h"

namespace {

// Descriptions include others by name; a chain deeper than this is a cycle in the resources.
constexpr LONG kMaxIncludeDepth = 8;

// Min, max, cycle, default and columns are stored only when present, so a missing entry can be
// told apart from zero.
BaseContainer ParamSettings(const DescriptionParam& p) {
  BaseContainer bc;
  bc.SetString(DESC_NAME, p.name);
  bc.SetLong(DESC_PARENTGROUP, p.group);
  bc.SetLong(DESC_DTYPE, p.type);
  if (p.hasMin) bc.SetReal(DESC_MIN, Real(p.min));
  if (p.hasMax) bc.SetReal(DESC_MAX, Real(p.max));
  bc.SetReal(DESC_STEP, Real(p.step));
  bc.SetLong(DESC_UNIT, p.unit);
  if (!p.cycle.empty()) {
    BaseContainer cycle;
    for (const auto& c : p.cycle) cycle.SetString(c.first, c.second);
    bc.SetContainer(DESC_CYCLE, cycle);
  }
  if (!p.defaultValue.IsNil()) bc.SetData(DESC_DEFAULT, p.defaultValue);
  if (p.columns) bc.SetLong(DESC_COLUMNS, p.columns);
  bc.SetBool(DESC_ANIMATE, p.animatable);
  bc.SetBool(DESC_HIDE, p.hidden);
  return bc;
}

}  // namespace

Description* Description::Alloc() { return gNew Description(); }

void Description::Free(Description*& d) { gDelete(d); }

Bool Description::Append(const DescriptionResource* res, LONG depth) {
  // A failure at any include level returns FALSE up through every level, so the whole load fails.
  if (!res || depth > kMaxIncludeDepth) return FALSE;
  for (const String& name : res->includes) {
    if (!Append(FindDescriptionResource(name), depth + 1)) return FALSE;
  }
  for (const DescriptionParam& p : res->params) {
    BaseContainer settings = ParamSettings(p);
    bool replaced = false;
    // A redefined id keeps its first position in the list and takes the new settings.
    for (auto& entry : params_) {
      if (entry.first == p.id) {
        entry.second = settings;
        replaced = true;
        break;
      }
    }
    if (!replaced) params_.emplace_back(p.id, settings);
  }
  return TRUE;
}

Bool Description::LoadDescription(LONG id) {
  params_.clear();
  if (Append(FindPluginDescription(id), 0)) return TRUE;
  // Cleared again so a partly appended description does not remain after a failure.
  params_.clear();
  return FALSE;
}

Bool Description::LoadDescription(const String& name) {
  params_.clear();
  if (Append(FindDescriptionResource(name), 0)) return TRUE;
  params_.clear();
  return FALSE;
}

BaseContainer* Description::GetParameterI(const DescID& id, AtomArray*) {
  for (auto& entry : params_)
    if (entry.first == id[0].id) return &entry.second;
  return nullptr;
}

const BaseContainer* Description::GetParameter(const DescID& id) const {
  for (const auto& entry : params_)
    if (entry.first == id[0].id) return &entry.second;
  return nullptr;
}

LONG Description::GetIndexId(LONG i) const {
  return i >= 0 && i < GetCount() ? params_[size_t(i)].first : NOTOK;
}

Bool GetNodeDescription(BaseList2D* node, Description* description) {
  if (!node || !description) return FALSE;
  description->Clear();
  if (NodeData* data = node->GetNodeData()) {
    LONG flags = 0;
    data->GetDDescription(node, description, flags);
    // If the hook reports the description loaded, the type's resource is not used. Otherwise
    // LoadDescription clears whatever the hook added.
    if (flags & DESCFLAGS_DESC_LOADED) return TRUE;
  }
  return description->LoadDescription(node->GetType());
}

Bool IsParameterShown(BaseList2D* node, const DescID& id) {
  Description* d = Description::Alloc();
  if (!d) return FALSE;
  Bool shown = FALSE;
  if (GetNodeDescription(node, d)) {
    // A parameter inside a hidden group is hidden with it.
    const BaseContainer* bc = d->GetParameter(id);
    shown = bc != nullptr;
    // Follows DESC_PARENTGROUP upward for at most 64 steps, so a cycle of groups still ends. A
    // missing parameter stops the walk and so does parent 0. If any level has DESC_HIDE set, the
    // result is FALSE.
    for (LONG depth = 0; bc && depth < 64; ++depth) {
      if (bc->GetBool(DESC_HIDE)) {
        shown = FALSE;
        break;
      }
      const LONG parent = bc->GetLong(DESC_PARENTGROUP);
      bc = parent ? d->GetParameter(DescID(parent)) : nullptr;
    }
  }
  Description::Free(d);
  return shown;
}

Bool IsParameterEnabled(BaseList2D* node, const DescID& id) {
  if (!node) return FALSE;
  NodeData* data = node->GetNodeData();
  // A node without NodeData has no enabling hook and counts as enabled.
  if (!data) return TRUE;
  GeData value;
  node->GetParameter(id, value, 0);
  Description* d = Description::Alloc();
  // item is null when no description could be built, and the hook is still asked.
  const BaseContainer* item = (d && GetNodeDescription(node, d)) ? d->GetParameter(id) : nullptr;
  Bool enabled = data->GetDEnabling(node, id, value, 0, item);
  Description::Free(d);
  return enabled;
}

// Unlike LoadDescription, this keeps existing parameters and does not remove a partial append on
// failure.
Bool Description::AppendDescription(LONG id) { return Append(FindPluginDescription(id), 0); }
