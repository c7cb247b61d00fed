/*
 * Implements the generator's node services: defaults, conversion of disk level 0 containers,
 * messages, description and parameter hooks, choice of inputs, and the cache of source surfaces
 * with the UV transform derived from it. UpdateMapperCache is the core path. It clears the
 * CachedMapper list, walks the surface hierarchy (alone, or paired with the UV object's), sums the
 * entries' UV boxes and areas into box_, uvArea_ and area3d_, and then calls RegenerateUvTransform
 * to set trafo_ and ratio_. GetDParameter shows ratio_ as text. forceRebuild_ is set by
 * SetDParameter and by a failed walk, and tells the input check to rebuild.
 */
#include "agenerator.h"

#include <cmath>

#include "orvel_entry.h"
#include "plaxorids.h"

// Validation and handle dragging compare region sizes with this limit.
const Real AGenerator::MIN_SCALE = kMinRegionSize;

NodeData* AGenerator::Alloc() { return gNew AGenerator; }

// Width and height both start at 200, so the kept ratio starts at 1:1. Up mode 1 leaves the up
// vector disabled (see GetDEnabling).
Bool AGenerator::Init(GeListNode* node) {
  BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  bc->SetBool(AGEN_USECHILDREN, TRUE);
  bc->SetBool(AGEN_USEUVOBJECT, FALSE);
  bc->SetReal(AGEN_WIDTH, 200.0f);
  bc->SetReal(AGEN_HEIGHT, 200.0f);
  bc->SetReal(AGEN_CENTERX, 0.0f);
  bc->SetReal(AGEN_CENTERY, 0.0f);
  bc->SetBool(AGEN_KEEPRATIO, TRUE);
  bc->SetLong(AGEN_FITMODE, AGEN_FIT_UNITSQUARE);
  bc->SetBool(AGEN_TILE, FALSE);
  bc->SetBool(AGEN_MIRROR, FALSE);
  bc->SetBool(AGEN_FLIPWIDTH, FALSE);
  bc->SetBool(AGEN_FLIPHEIGHT, FALSE);
  bc->SetLong(UVMAP_UPMODE, 1);
  bc->SetVector(UVMAP_UPVECTOR, Vector(0, 1, 0));
  bc->SetBool(UVMAP_VERTEXSCALE, FALSE);
  bc->SetBool(UVMAP_NEGATEHEIGHT, TRUE);
  bc->SetReal(UVMAP_HEIGHTFACTOR, 1.0f);
  bc->SetLong(UVMAP_MAPMODE, UVMAP_MAP_FRAMESANDPOINTS);
  bc->SetBool(UVMAP_RECURSE, TRUE);
  bc->SetBool(AGEN_DRAWUV, TRUE);
  bc->SetVector(AGEN_DRAWCOLOR, GetViewColor(VIEWCOLOR_OBJECTWIRE));
  bc->SetBool(AGEN_KEEPINPUTS, FALSE);
  return TRUE;
}

// Frees the cached surface entries when the node goes away. ClearMapperCache ignores its argument.
void AGenerator::Free(GeListNode* node) { ClearMapperCache(static_cast<BaseObject*>(node)); }

namespace {

// The old display mode's two switches: draw the layout, keep the inputs in the dependence list.
void Level0Display(LONG mode, Bool& draw, Bool& keep) {
  // Unknown modes fall to the default: no drawing, inputs kept. Example: LEVEL0_DISPLAY_KEEP2
  // gives draw and keep both TRUE.
  switch (mode) {
    case LEVEL0_DISPLAY_NONE: draw = FALSE; keep = FALSE; break;
    case LEVEL0_DISPLAY_KEEP:
    case LEVEL0_DISPLAY_KEEP2: draw = TRUE; keep = TRUE; break;
    case LEVEL0_DISPLAY_DRAW:
    case LEVEL0_DISPLAY_DRAW2: draw = TRUE; keep = FALSE; break;
    default: draw = FALSE; keep = TRUE; break;
  }
}

// Parameter validation raises a value below the limit (or NaN) to the limit.
void AtLeast(BaseContainer* bc, LONG id, Real preset, Real limit) {
  // The negated test also catches NaN, because NaN >= limit is false. A missing entry reads as
  // preset. For the height factor (preset 0, limit 0) a missing entry passes and nothing is
  // written.
  if (!(bc->GetReal(id, preset) >= limit)) bc->SetReal(id, limit);
}

}  // namespace

Bool AGenerator::Read(GeListNode* node, HyperFile* hf, LONG level) {
  // The old entries are read with their old defaults before any new id is written. The old ids
  // stay in the container.
  if (level == 0) {
    BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
    const Real size = bc->GetReal(LEVEL0_SIZE, 200.0f);
    const Bool vertexScale = bc->GetBool(LEVEL0_VERTEXSCALE, FALSE);
    const Real height = bc->GetReal(LEVEL0_HEIGHT, 1.0f);
    const LONG display = bc->GetLong(LEVEL0_DISPLAY, LEVEL0_DISPLAY_DRAW);
    const String restriction = bc->GetString(LEVEL0_RESTRICTION);
    // Any mode other than LEVEL0_MAPMODE_FRAMES, including this default, becomes frames and
    // points.
    const LONG mapMode = bc->GetLong(LEVEL0_MAPMODE, 7002);
    const Bool recurse = bc->GetBool(LEVEL0_RECURSE, TRUE);
    bc->SetReal(AGEN_WIDTH, size);
    bc->SetReal(AGEN_HEIGHT, size);
    bc->SetBool(UVMAP_VERTEXSCALE, vertexScale);
    // The old signed height splits into magnitude and switch: -2 gives factor 2 with negate on,
    // and 0 gives factor 0 with negate off.
    bc->SetReal(UVMAP_HEIGHTFACTOR, std::fabs(height));
    bc->SetBool(UVMAP_NEGATEHEIGHT, height < 0);
    Bool draw, keep;
    Level0Display(display, draw, keep);
    bc->SetBool(AGEN_DRAWUV, draw);
    bc->SetBool(AGEN_KEEPINPUTS, keep);
    bc->SetString(AGEN_RESTRICTION, restriction);
    bc->SetLong(UVMAP_MAPMODE, mapMode == LEVEL0_MAPMODE_FRAMES ? UVMAP_MAP_FRAMES : UVMAP_MAP_FRAMESANDPOINTS);
    bc->SetBool(UVMAP_RECURSE, recurse);
    // Level 0 scenes always come up in children mode without a UV object.
    bc->SetBool(AGEN_USECHILDREN, TRUE);
    bc->SetBool(AGEN_USEUVOBJECT, FALSE);
  }
  // The base read runs after the conversion, whatever the level.
  return ObjectData::Read(node, hf, level);
}

Bool AGenerator::Message(GeListNode* node, LONG type, void* data) {
  switch (type) {
    case MSG_PLAXOR_COUNTERS:
      // Copies the counters into the caller's struct. A NULL data pointer is ignored.
      if (data) *static_cast<PlaxorCounters*>(data) = counters_;
      break;
    case MSG_MENUPREPARE:
      static_cast<BaseObject*>(node)->SetDeformMode(TRUE);
      break;
    case MSG_DESCRIPTION_CHECKDRAGANDDROP: {
      auto* dd = static_cast<DescriptionCheckDragAndDrop*>(data);
      if (!dd) break;
      const LONG id = dd->id[0].id;
      // Only the first DescID level is checked. Drops are accepted on the two link parameters, and
      // only for objects.
      dd->result = (id == AGEN_SURFACELINK || id == AGEN_UVOBJECTLINK) && dd->element &&
                   dd->element->IsInstanceOf(Obase);
      break;
    }
    case MSG_DESCRIPTION_POSTSETPARAMETER: {
      BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
      // Runs after every parameter edit, so the sizes never stay below MIN_SCALE and the height
      // factor never stays negative or NaN.
      AtLeast(bc, AGEN_WIDTH, 1.0f, MIN_SCALE);
      AtLeast(bc, AGEN_HEIGHT, 1.0f, MIN_SCALE);
      AtLeast(bc, UVMAP_HEIGHTFACTOR, 0.0f, 0.0f);
      break;
    }
    default: break;
  }
  // Every message, handled or not, answers TRUE.
  return TRUE;
}

Bool AGenerator::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  if (!description || !description->LoadDescription(ID_AGENERATOR)) return FALSE;
  BaseObject* op = static_cast<BaseObject*>(node);
  // When a UV object is in use, RegenerateUvTransform ignores the region, so the region group is
  // hidden.
  const Bool useUv = GetMapperInputUseUvObject(op, op->GetDataInstance(), op->GetDocument());
  if (BaseContainer* group = description->GetParameterI(DescID(AGEN_GROUP_REGION), nullptr))
    group->SetBool(DESC_HIDE, useUv);
  flags |= DESCFLAGS_DESC_LOADED;
  return ObjectData::GetDDescription(node, description, flags);
}

String AGenerator::AreaRatioText(Real ratio) {
  // Example: 0 and NaN both show "--". A ratio below 0.001, negatives included, or above 1000 is
  // written in exponent form.
  if (ratio == 0 || std::isnan(ratio)) return String("--");
  const Bool exponent = double(ratio) < 0.001 || ratio > 1000;
  return RealToString(ratio, -1, 4, exponent, '0');
}

Bool AGenerator::GetDParameter(GeListNode* node, const DescID& id, GeData& t_data, LONG& flags) {
  // The value is not stored. It is computed from ratio_, which UpdateMapperCache refreshes, and
  // the base call still runs afterwards.
  if (id[0].id == AGEN_AREARATIO) {
    flags |= DESCFLAGS_PARAM_DONE;
    t_data = GeData(AreaRatioText(ratio_));
  }
  return ObjectData::GetDParameter(node, id, t_data, flags);
}

Bool AGenerator::SetDParameter(GeListNode* node, const DescID& id, const GeData& t_data, LONG& flags) {
  BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  switch (id[0].id) {
    // HandleConstraintProportion stores both sizes itself. The DONE flag marks the parameter as
    // handled before the base call.
    case AGEN_WIDTH:
      flags |= DESCFLAGS_PARAM_DONE;
      HandleConstraintProportion(t_data, bc, AGEN_WIDTH, AGEN_HEIGHT);
      break;
    case AGEN_HEIGHT:
      flags |= DESCFLAGS_PARAM_DONE;
      HandleConstraintProportion(t_data, bc, AGEN_HEIGHT, AGEN_WIDTH);
      break;
    // A new selection name makes the next input check rebuild the surface cache.
    case AGEN_RESTRICTION: forceRebuild_ = TRUE; break;
    default: break;
  }
  return ObjectData::SetDParameter(node, id, t_data, flags);
}

Bool AGenerator::GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                              const BaseContainer* itemdesc) {
  const BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  switch (id[0].id) {
    case AGEN_SURFACELINK:
    // The links matter only in link mode, and the UV-object switch only in children mode.
    case AGEN_UVOBJECTLINK: return !bc->GetBool(AGEN_USECHILDREN, FALSE);
    case AGEN_USEUVOBJECT: return bc->GetBool(AGEN_USECHILDREN, FALSE);
    case UVMAP_UPVECTOR: return bc->GetLong(UVMAP_UPMODE, 0) != 1;
    default: return ObjectData::GetDEnabling(node, id, t_data, flags, itemdesc);
  }
}

void AGenerator::HandleConstraintProportion(const GeData& t_data, BaseContainer* bc, LONG id, LONG other) {
  const Real v = t_data.GetReal();
  // Without the kept ratio only the edited size changes.
  if (!bc->GetBool(AGEN_KEEPRATIO, FALSE)) {
    bc->SetReal(id, v);
    return;
  }
  // Example: with width 200 and height 100, a new width of 300 sets the height to 300 x (100 /
  // 200) = 150. When an entry is missing, 100 stands in for it.
  const Real a = bc->GetReal(id, 100.0f), b = bc->GetReal(other, 100.0f);
  if (a == 0 || std::isnan(a)) bc->SetReal(other, v);
  else bc->SetReal(other, v * (b / a));
  bc->SetReal(id, v);
}

void AGenerator::GetMapperInput(BaseObject* op, const BaseContainer* bc, BaseDocument* doc, Bool& useChildren,
                                Bool& useUvObject, BaseObject*& surface, BaseObject*& uvobject) {
  // useUvObject is the switch here, but in link mode it is replaced by whether the UV link
  // resolves.
  useChildren = bc->GetBool(AGEN_USECHILDREN, FALSE);
  useUvObject = bc->GetBool(AGEN_USEUVOBJECT, FALSE);
  if (useChildren) {
    surface = op->GetDown();
    // The UV object is the surface's next sibling, and only with the switch on and a first child
    // present.
    uvobject = useUvObject && surface ? surface->GetNext() : nullptr;
    return;
  }
  surface = static_cast<BaseObject*>(bc->GetLink(AGEN_SURFACELINK, doc, Obase));
  uvobject = static_cast<BaseObject*>(bc->GetLink(AGEN_UVOBJECTLINK, doc, Obase));
  useUvObject = uvobject != nullptr;
}

Bool AGenerator::GetMapperInputUseUvObject(BaseObject*, const BaseContainer* bc, BaseDocument* doc) {
  // Gives the same answer as GetMapperInput without fetching the inputs, so the description and
  // the transform agree with the evaluation.
  if (bc->GetBool(AGEN_USECHILDREN, FALSE)) return bc->GetBool(AGEN_USEUVOBJECT, FALSE);
  return bc->GetLink(AGEN_UVOBJECTLINK, doc, Obase) != nullptr;
}

void AGenerator::ClearMapperCache(BaseObject*) {
  // Frees the singly linked list front to back. Resetting the totals leaves RegenerateUvTransform
  // an empty box until the next rebuild.
  while (cache_) {
    CachedMapper* next = cache_->next;
    gDelete(cache_);
    cache_ = next;
  }
  box_ = UvBox();
  uvArea_ = area3d_ = 0;
}

namespace {

bool Marked(const BaseObject* op) { return (op->GetAllBits() & BIT_CONTROLOBJECT) != 0; }

// What stands for obj in the cache: its deform cache unless that is consumed, else obj itself
// unless it is consumed (and consumed objects are not accepted).
BaseObject* UsableSurface(BaseObject* obj, Bool acceptMarked) {
  // A deform cache that is not consumed stands in for the object.
  BaseObject* dc = obj->GetDeformCache();
  if (dc && !Marked(dc)) return dc;
  if (!acceptMarked && Marked(obj)) return nullptr;
  return obj;
}

// Where obj lies in the scene: its global matrix, or inside a generator's cache (whose matrices
// are relative to the generator) the owner's global matrix times it. A deform cache has no
// parents of its own, so the object it stands for gives the place.
Matrix GlobalOf(const BaseObject* obj, const Matrix* owner) {
  // The owner matrix comes first because matrices inside a cache are relative to the cache's
  // owner.
  return owner ? *owner * obj->GetMg() : obj->GetMg();
}

}  // namespace

Bool AGenerator::AddEntry(CachedMapper* entry, Bool built) {
  // Entries are prepended, so the cache lists surfaces in the reverse of the walk order.
  if (built) {
    entry->next = cache_;
    cache_ = entry;
    return TRUE;
  }
  // An unusable input is passed over; a surface dropped for short memory fails the walk, so that
  // the cache is not taken for complete.
  const Bool usable = !entry->OutOfMemory();
  // An unbuilt entry is freed whether the walk goes on or fails.
  gDelete(entry);
  return usable;
}

Bool AGenerator::GetMapperCacheListRecursive(BaseObject* op, const MyHHelp* hh, BaseObject* obj, Bool acceptMarked,
                                             const Matrix* owner) {
  if (!obj) return TRUE;
  const Matrix mg = GlobalOf(obj, owner);
  if (obj->IsInstanceOf(Opolygon)) {
    // Only polygon objects carrying a UVW tag (the first one) become entries. The tag is the UV
    // source, and the matrix serves as both surface and UV placement.
    UVWTag* tag = static_cast<UVWTag*>(obj->GetTag(Tuvw, 0));
    BaseObject* surface = tag ? UsableSurface(obj, acceptMarked) : nullptr;
    if (surface) {
      CachedMapper* entry = gNew CachedMapper;
      if (!entry) return FALSE;
      if (!AddEntry(entry, entry->CheckAndSetData(op, hh, surface, tag, mg, mg, nullptr))) return FALSE;
    }
  }
  // Objects in obj's cache are placed through obj's global matrix. Children keep the caller's
  // owner.
  if (BaseObject* cache = obj->GetCache(nullptr))
    if (!GetMapperCacheListRecursive(op, hh, cache, acceptMarked, &mg)) return FALSE;
  for (BaseObject* child = obj->GetDown(); child; child = child->GetNext())
    if (!GetMapperCacheListRecursive(op, hh, child, acceptMarked, owner)) return FALSE;
  return TRUE;
}

Bool AGenerator::GetMapperCacheListRecursiveDualMode(BaseObject* op, const MyHHelp* hh, BaseObject* a, BaseObject* b,
                                                     Bool acceptMarked, const Matrix* owner,
                                                     const Matrix* uvOwner) {
  // The paired walk stops wherever either hierarchy ends.
  if (!a || !b) return TRUE;
  // The UV object's hierarchy is walked alongside and placed by its own owners, as the surface's.
  const Matrix mg = GlobalOf(a, owner);
  const Matrix uvMg = GlobalOf(b, uvOwner);
  // A surface counts here only with at least one polygon. Its UV side is b's usable object instead
  // of a tag.
  if (a->IsInstanceOf(Opolygon) && a->GetTagDataCount(Tpolygon) >= 1) {
    BaseObject* surface = UsableSurface(a, acceptMarked);
    BaseObject* uv = UsableSurface(b, acceptMarked);
    if (surface && uv) {
      CachedMapper* entry = gNew CachedMapper;
      if (!entry) return FALSE;
      if (!AddEntry(entry, entry->CheckAndSetData(op, hh, surface, uv, mg, uvMg, nullptr))) return FALSE;
    }
  }
  // When b has no cache the recursive call gets NULL and returns TRUE at once, so a's cache is
  // skipped.
  if (BaseObject* cache = a->GetCache(nullptr))
    if (!GetMapperCacheListRecursiveDualMode(op, hh, cache, b->GetCache(nullptr), acceptMarked, &mg, &uvMg))
      return FALSE;
  BaseObject* x = a->GetDown();
  BaseObject* y = b->GetDown();
  // Children are paired by position. The extra children of the longer side are not visited.
  for (; x && y; x = x->GetNext(), y = y->GetNext())
    if (!GetMapperCacheListRecursiveDualMode(op, hh, x, y, acceptMarked, owner, uvOwner)) return FALSE;
  return TRUE;
}

Bool AGenerator::UpdateMapperCache(BaseObject* op, const MyHHelp* hh, BaseObject* surface, BaseObject* uvobject,
                                   Bool useUvObject, Bool paramsChanged, Bool rebuild, Bool acceptMarked) {
  if (rebuild) {
    ++counters_.cacheRebuilds;
    ClearMapperCache(op);
    const Bool built = useUvObject ? GetMapperCacheListRecursiveDualMode(op, hh, surface, uvobject, acceptMarked)
                                   : GetMapperCacheListRecursive(op, hh, surface, acceptMarked);
    // After a failure the entries made so far stay in cache_, but the totals stay zeroed and the
    // transform is not refreshed.
    if (!built) {
      // The partial list matches the input checksum already stored: only a forced rebuild
      // replaces it.
      forceRebuild_ = TRUE;
      return FALSE;
    }
    box_ = UvBox();
    uvArea_ = area3d_ = 0;
    // The totals cover every entry. The UV box feeds the fit, and the two areas feed the ratio.
    for (CachedMapper* m = cache_; m; m = m->next) {
      MapperInfo* info = nullptr;
      m->CheckAndGetMapperInfo(hh->doc, info);
      box_.Add(info->box);
      uvArea_ += info->uvArea;
      area3d_ += info->area3d;
    }
    // Marks the generator's data as changed once the cache has been rebuilt.
    op->SetDirty(DIRTY_DATA);
  }
  if (rebuild || paramsChanged) {
    const Real scale = RegenerateUvTransform(op, hh->doc);
    // Example: scale 2, UV area 0.5 and 3D area 4 give 4 x 0.5 / 4 = 0.5. The ratio is 0 when
    // either area is 0, which AreaRatioText shows as "--".
    ratio_ = uvArea_ > 0 && area3d_ > 0 ? scale * scale * uvArea_ / area3d_ : 0;
  }
  return TRUE;
}

Real AGenerator::RegenerateUvTransform(BaseObject* op, BaseDocument* doc) {
  const BaseContainer* bc = op->GetDataInstance();
  if (GetMapperInputUseUvObject(op, bc, doc)) {
    // With a UV object in use, the transform comes from the cached UV box alone, and the region
    // parameters are not read.
    trafo_ = UvObjectTransform(box_);
    return trafo_.scale;
  }
  UvRegion r;
  r.width = bc->GetReal(AGEN_WIDTH, 200.0f);
  r.height = bc->GetReal(AGEN_HEIGHT, 200.0f);
  r.cx = bc->GetReal(AGEN_CENTERX, 0.0f);
  r.cy = bc->GetReal(AGEN_CENTERY, 0.0f);
  r.flipWidth = bc->GetBool(AGEN_FLIPWIDTH, FALSE) != 0;
  r.flipHeight = bc->GetBool(AGEN_FLIPHEIGHT, FALSE) != 0;
  r.fitMode = bc->GetLong(AGEN_FITMODE, AGEN_FIT_UNITSQUARE);
  // The last argument tells the fit that no surface is cached.
  trafo_ = FitUvTransform(r, box_, cache_ == nullptr);
  return trafo_.scale;
}

Bool RegisterAGenerator() {
  // The last argument is the disk level. Scenes with a lower level reach Read with level 0, where
  // their containers are converted.
  return RegisterIfNamed(IDS_AGENERATOR, [](const String& name) {
    return RegisterObjectPlugin(ID_AGENERATOR, name, OBJECT_GENERATOR | OBJECT_INPUT, AGenerator::Alloc,
                                String("Oagenerator"), String("icon.tif"), 1);
  });
}
