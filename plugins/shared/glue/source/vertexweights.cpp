#include "vertexweights.h"

namespace {

// Whether mod's restriction tag names a vertex map on op with one value per point (the maps the
// host's CalcVertexMap reads).
bool NamesUsableMap(const PointObject* op, BaseObject* mod) {
  const BaseTag* restriction = mod ? mod->GetTag(Trestriction) : nullptr;
  const BaseContainer* names = restriction ? restriction->GetDataInstance() : nullptr;
  if (!names) return false;
  const LONG n = op->GetPointCount();
  for (LONG id = RESTRICTIONTAG_NAME_01; id < RESTRICTIONTAG_NAME_01 + 6; ++id) {
    const String name = names->GetString(id);
    if (!name.Content()) continue;
    for (LONG k = 0;; ++k) {
      const VariableTag* map = static_cast<const VariableTag*>(op->GetTag(Tvertexmap, k));
      if (!map) break;
      if (map->GetName() == name) {
        if (map->GetDataCount() == n) return true;
        break;  // only the first map of a name counts
      }
    }
  }
  return false;
}

}  // namespace

Bool DeformerWeights(const PointObject* op, BaseObject* mod, Real** weights) {
  *weights = op ? op->CalcVertexMap(mod) : nullptr;
  return *weights || !op || !NamesUsableMap(op, mod);
}
