// The UV-space generator (object plug-in ID_AGENERATOR, description "Oagenerator"): its
// parameters and their services, the reading of old scenes, its cache of source surfaces and the
// UV transform that places the surfaces' UV space in its layout plane.
#pragma once

#include "c4d.h"
#include "c4d_messages.h"
#include "cachedmapper.h"
#include "inputmapping.h"
#include "plaxorids.h"
#include "uvlayout.h"

// The flags the evaluation clones each child to be mapped with: the object alone (no children,
// animation or bits), with its tags, since override tags must come along.
static constexpr LONG kCloneAlone =
    COPYFLAGS_NO_HIERARCHY | COPYFLAGS_NO_ANIMATION | COPYFLAGS_NO_BITS | COPYFLAGS_STANDALONE;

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
  // MSG_PLAXOR_COUNTERS fills the PlaxorCounters it is sent with.
  Bool Message(GeListNode* node, LONG type, void* data) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  Bool GetDParameter(GeListNode* node, const DescID& id, GeData& t_data, LONG& flags) override;
  Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& t_data, LONG& flags) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                    const BaseContainer* itemdesc) override;

  // Drawing (every call prints "drawpass = <pass>"): in the object pass (0), while 2600 is on,
  // the region border and the UV layout of the cached surfaces in pen 2700; in the handle pass
  // (2), the border and the handles. TRUE.
  LONG Draw(BaseObject* op, LONG drawpass, BaseDraw* bd, BaseDrawHelp* bh) override;
  // The region border in the generator's frame, its lines twice as long while tiling.
  void DrawUvBorder(BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh);
  // The cached surfaces' UV polygons through the UV transform placed in the generator's frame;
  // an entry whose links no longer resolve is drawn from its arrays after a debug warning. op is
  // not read (the cache and the transform are this generator's own, bh gives the frame); it stays
  // in the class's published form.
  void DrawUv(BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh);
  // One surface's used polygons, leaving out the inner edges of n-gons. bh is not read (DrawUv
  // has already set the drawing matrix); it stays in the class's published form.
  void DrawObjectSingle(MapperInfo* info, BaseDraw* bd, BaseDrawHelp* bh);
  // The nine region handles (none while a UV object is in use), the highlighted one in colour 47.
  void DrawHandles(BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh);
  // The first handle within pick range of (x, y); -1 with Ctrl held or a UV object in use.
  LONG DetectHandle(BaseObject* op, BaseDraw* bd, LONG x, LONG y, LONG qualifier) override;
  // Applies a drag of handle hit (tm's offset, in the generator's frame) to the region as it
  // was in undo: edges and corners move with the opposite side fixed (both sizes alike while the
  // ratio is kept), never below twice MIN_SCALE; the centre handle moves the region. TRUE.
  // qualifier is not read (the keep-ratio switch, not a held key, links the sizes); it stays in
  // the host's form.
  Bool MoveHandle(BaseObject* op, BaseObject* undo, const Matrix& tm, LONG hit, LONG qualifier) override;
  // Direction of handle i in the layout plane: 0 left, 1 top, 2 right, 3 bottom, 4 centre, 5 to 8
  // the corners from lower left anticlockwise; (0, 0, 0) for any other i.
  static Vector GetAxis(LONG i);

  // The evaluation: a new Null named like the generator with clones of the children to be mapped
  // (all but the surface and UV object among them), mapped onto the cached surfaces; the previous
  // result when neither inputs, children nor parameters changed; NULL when the Null cannot be
  // made.
  BaseObject* GetVirtualObjects(BaseObject* op, HierarchyHelp* hh) override;
  // While switched off, joins the generator phase (5000) so that Execute keeps the surface cache
  // current for the drawing; switched on, nothing (FALSE).
  Bool AddToExecution(BaseObject* op, PriorityList* list) override;
  LONG Execute(BaseObject* op, BaseDocument* doc, BaseThread* bt, LONG priority, LONG flags) override;

  // Checks inputs and children, updates the surface cache when they changed and answers the
  // previous result (nothing changed) or a new Null with the clones (NULL when it cannot be
  // made). The three flags are in/out. The evaluation reads back only *anyChanged, which folds
  // the other two in; they stay in the class's published form.
  BaseObject* CheckAndCacheChildren(BaseObject* op, HierarchyHelp* hh, BaseObject* surface, BaseObject* uvobject,
                                    Bool useUvObject, LONG cloneMode, Bool* childrenChanged, Bool* inputChanged,
                                    Bool* anyChanged);
  // The input checksum over the surface and UV-object hierarchies (identities, matrix and data
  // counters, deform caches) and, for linked inputs, the parents up to the generator's common
  // ancestor and the generator's matrix; *changed gains the force-rebuild flag and a differing
  // checksum. hh NULL: checksums only.
  void CheckAndPrepareMapperInput(BaseObject* op, HierarchyHelp* hh, BaseObject* surface, BaseObject* surfaceChild,
                                  BaseObject* uvobject, BaseObject* uvChild, Bool useUvObject, Bool* changed);
  // With dirty: the checking pass over obj's hierarchy (dirty reports, dependences), NULL. Without:
  // the clone of obj's hierarchy (a generator by the host's converted copy, anything else alone
  // with its tags and cloned children below it); NULL when obj's own clone cannot be made. An
  // override tag on obj sets the clone mode for it and its children.
  BaseObject* MyGetHierarchyClone(BaseObject* op, HierarchyHelp* hh, BaseObject* obj, LONG cloneMode, Bool* dirty);
  // Maps the listed records onto every cached surface in turn, the first surface of the cache
  // first, then sets every listed clone's local matrix from its parent's final frame. FALSE when
  // a surface's mapper could not be prepared (the later surfaces are not used).
  Bool DoMappingAll(BaseObject* op, HierarchyHelp* hh, DynArray<InputInfo*>& list);

  // Stores a new width (id 3100) or height (3200) into bc and, with the ratio kept, the other
  // dimension scaled alike; from a zero (or NaN) old value the other takes the new value.
  static void HandleConstraintProportion(const GeData& t_data, BaseContainer* bc, LONG id, LONG other);

  // The inputs: in children mode the first child (surface) and, with 2200, its next sibling (UV
  // object); in link mode the links 2300 and 2400, a UV object being in use when 2400 resolves.
  // useChildren receives switch 2100; no caller reads it back (the inputs found say all the
  // evaluation needs), and it stays in the class's published form.
  static void GetMapperInput(BaseObject* op, const BaseContainer* bc, BaseDocument* doc, Bool& useChildren,
                             Bool& useUvObject, BaseObject*& surface, BaseObject*& uvobject);
  // Whether a UV object is in use, as GetMapperInput decides it. op is not read (in children
  // mode the answer is switch 2200 alone, whether or not the second child exists); it stays in the
  // class's published form.
  static Bool GetMapperInputUseUvObject(BaseObject* op, const BaseContainer* bc, BaseDocument* doc);

  // Rebuilds the cache when rebuild is set (FALSE when that fails part-way: the entries made so
  // far stay, and the next input check rebuilds), then, when rebuild or paramsChanged is set,
  // refreshes the UV transform and the area ratio.
  Bool UpdateMapperCache(BaseObject* op, const MyHHelp* hh, BaseObject* surface, BaseObject* uvobject,
                         Bool useUvObject, Bool paramsChanged, Bool rebuild, Bool acceptMarked);
  // Adds an entry for every usable polygon object of a surface hierarchy (a UVW tag on it), its
  // caches and children; the dual form pairs it with the UV object's hierarchy place by place.
  // FALSE when memory is short for an entry or its arrays (the walk stops there). owner: for
  // objects inside a generator's cache, the global matrix of the object whose cache it is (the
  // matrices of objects in caches are relative to it); NULL in the scene. uvOwner is the same for
  // the UV object's side, whose hierarchy may lie elsewhere.
  Bool GetMapperCacheListRecursive(BaseObject* op, const MyHHelp* hh, BaseObject* obj, Bool acceptMarked,
                                   const Matrix* owner = nullptr);
  Bool GetMapperCacheListRecursiveDualMode(BaseObject* op, const MyHHelp* hh, BaseObject* obj, BaseObject* uvobj,
                                           Bool acceptMarked, const Matrix* owner = nullptr,
                                           const Matrix* uvOwner = nullptr);
  // Frees every entry; resets the UV box and the area totals. op is not read (the cache is this
  // generator's own); it stays in the class's published form.
  void ClearMapperCache(BaseObject* op);
  // Recomputes the UV transform from the parameters and the cache; returns its scale.
  Real RegenerateUvTransform(BaseObject* op, BaseDocument* doc);

  // State read by the drawing, the mapping and tests.
  CachedMapper* FirstMapper() const { return cache_; }
  const UVTrafo& Trafo() const { return trafo_; }
  const UvBox& Box() const { return box_; }
  Real UvAreaTotal() const { return uvArea_; }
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
  // The inputs as the evaluation uses them: the links as FixMapLinksForGenerators moves them, and
  // the children of op that hold them (NULL when none), which are not mapped.
  struct CheckedInputs {
    BaseObject* surface = nullptr;
    BaseObject* surfaceChild = nullptr;
    BaseObject* uvobject = nullptr;
    BaseObject* uvChild = nullptr;
  };
  // Moves the links and runs the input check over them (CheckAndPrepareMapperInput; *changed is
  // in/out).
  CheckedInputs CheckInputs(BaseObject* op, HierarchyHelp* hh, BaseObject* surface, BaseObject* uvobject,
                            Bool useUvObject, Bool* changed);
  // Maps the clones under result (the evaluation's step after a new Null was built).
  void MapResult(BaseObject* op, HierarchyHelp* hh, BaseObject* result);
  // Something was left out of a result (a clone, a record, a surface): the next evaluation must
  // build anew instead of taking the partial result for current.
  void ForgetChildren() { childrenChecksum_ = 0xFFFFFFFF; }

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
  PlaxorCounters counters_;
  Bool cloneFailed_ = FALSE;  // a clone of the building pass could not be made
};

// Adjusts an input link: inside a generator that takes input objects it moves up to the
// outermost such generator; inside op's own children it stays and child names op's child that
// holds it (to be left out of the mapping); op itself or one of its ancestors becomes NULL.
void FixMapLinksForGenerators(BaseObject*& link, BaseObject* op, BaseObject*& child);

// Registers the generator under its name string; an empty name registers nothing (TRUE).
Bool RegisterAGenerator();
