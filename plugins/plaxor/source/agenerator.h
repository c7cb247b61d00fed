// The UV-space generator (object plug-in ID_AGENERATOR, description "Oagenerator"): its
// parameters and their services, the reading of old scenes, its cache of source surfaces and the
// UV transform that places the surfaces' UV space in its layout plane.
#pragma once

#include "c4d.h"
#include "c4d_messages.h"
#include "cachedmapper.h"
#include "uvlayout.h"

class AGenerator : public ObjectData {
 public:
  // Smallest region width and height validation lets stand.
  static const Real MIN_SCALE;

  static NodeData* Alloc();
  ~AGenerator() override = default;

  Bool Init(GeListNode* node) override;
  void Free(GeListNode* node) override;
  // Level 0 containers are converted to the current ids first (the old entries stay).
  Bool Read(GeListNode* node, HyperFile* hf, LONG level) override;
  // MSG_MENUPREPARE switches a new generator on; MSG_DESCRIPTION_CHECKDRAGANDDROP accepts
  // objects on the two links only; MSG_DESCRIPTION_POSTSETPARAMETER validates the sizes and the
  // height factor. Always TRUE.
  Bool Message(GeListNode* node, LONG type, void* data) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  Bool GetDParameter(GeListNode* node, const DescID& id, GeData& t_data, LONG& flags) override;
  Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& t_data, LONG& flags) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                    const BaseContainer* itemdesc) override;

  // Stores a new width (id 3100) or height (3200) into bc and, with the ratio kept, the other
  // dimension scaled alike; from a zero (or NaN) old value the other takes the new value.
  static void HandleConstraintProportion(const GeData& t_data, BaseContainer* bc, LONG id, LONG other);

  // The inputs: in children mode the first child (surface) and, with 2200, its next sibling (UV
  // object); in link mode the links 2300 and 2400, a UV object being in use when 2400 resolves.
  static void GetMapperInput(BaseObject* op, const BaseContainer* bc, BaseDocument* doc, Bool& useChildren,
                             Bool& useUvObject, BaseObject*& surface, BaseObject*& uvobject);
  static Bool GetMapperInputUseUvObject(BaseObject* op, const BaseContainer* bc, BaseDocument* doc);

  // Rebuilds the cache when rebuild is set (FALSE when that fails part-way: the entries made so
  // far stay, and the next input check rebuilds), then, when rebuild or paramsChanged is set,
  // refreshes the UV transform and the area ratio.
  Bool UpdateMapperCache(BaseObject* op, const MyHHelp* hh, BaseObject* surface, BaseObject* uvobject,
                         Bool useUvObject, Bool paramsChanged, Bool rebuild, Bool acceptMarked);
  // Adds an entry for every usable polygon object of a surface hierarchy (a UVW tag on it), its
  // caches and children; the dual form pairs it with the UV object's hierarchy place by place.
  // FALSE when memory is short for an entry or its arrays (the walk stops there).
  Bool GetMapperCacheListRecursive(BaseObject* op, const MyHHelp* hh, BaseObject* obj, Bool acceptMarked);
  Bool GetMapperCacheListRecursiveDualMode(BaseObject* op, const MyHHelp* hh, BaseObject* obj, BaseObject* uvobj,
                                           Bool acceptMarked);
  // Frees every entry; resets the UV box and the area totals.
  void ClearMapperCache(BaseObject* op);
  // Recomputes the UV transform from the parameters and the cache; returns its scale.
  Real RegenerateUvTransform(BaseObject* op, BaseDocument* doc);

  // State read by the drawing, the mapping and tests.
  CachedMapper* FirstMapper() const { return cache_; }
  const UVTrafo& Trafo() const { return trafo_; }
  const UvBox& Box() const { return box_; }
  Real UvAreaTotal() const { return uvArea_; }
  Real AreaTotal3D() const { return area3d_; }
  Real AreaRatio() const { return ratio_; }
  Bool ForceRebuild() const { return forceRebuild_; }
  // The input check's side of the flag: returns it and clears it.
  Bool TakeForceRebuild() {
    const Bool f = forceRebuild_;
    forceRebuild_ = FALSE;
    return f;
  }
  // The area ratio as parameter 3130 shows it: "--" for 0 or NaN.
  static String AreaRatioText(Real ratio);

 private:
  // Puts a built entry at the front of the list or frees an unbuilt one; FALSE when it failed
  // for short memory.
  Bool AddEntry(CachedMapper* entry, Bool built);

  CachedMapper* cache_ = nullptr;
  ULONG inputChecksum_ = 0xFFFFFFFF;
  ULONG childrenChecksum_ = 0xFFFFFFFF;
  Bool forceRebuild_ = TRUE;
  ULONG lastDataDirty_ = 0;
  UvBox box_;
  Real uvArea_ = 0;
  Real area3d_ = 0;
  UVTrafo trafo_;
  Real ratio_ = 0;
};

// Registers the generator under its name string; an empty name registers nothing (TRUE).
Bool RegisterAGenerator();
