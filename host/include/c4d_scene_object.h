// Objects: matrices through the parent chain, bounds, tags; point, polygon, spline and line
// objects; null objects and the parametric primitives.
#pragma once

#include "c4d_scene_tags.h"

class NgonBase;
namespace hostctl {
struct Access;
}

class BaseDraw;
struct ObjectEval;

class BaseObject : public BaseList2D {
 public:
  // A new object of a built-in type (null, point, polygon, spline, line, primitive) or of a
  // registered plug-in object type; NULL for an unknown type or when memory is short.
  static BaseObject* Alloc(LONG type);
  // Frees the object (removing it from its tree first), with its children and tags; sets op NULL.
  static void Free(BaseObject*& op);

  Bool IsInstanceOf(LONG id) const override { return id == type_ || id == Obase; }
  // Neighbours in the object tree; NULL where there is none or the node there is not an object.
  BaseObject* GetNext() const { return dynamic_cast<BaseObject*>(GeListNode::GetNext()); }
  BaseObject* GetPred() const { return dynamic_cast<BaseObject*>(GeListNode::GetPred()); }
  BaseObject* GetUp() const { return dynamic_cast<BaseObject*>(GeListNode::GetUp()); }
  BaseObject* GetDown() const { return dynamic_cast<BaseObject*>(GeListNode::GetDown()); }

  // Local matrix (relative to the parent) and global matrix (parent chain applied). Setting
  // either bumps the object's matrix counter; the second argument of SetMl is reserved.
  Matrix GetMl() const { return ml_; }
  void SetMl(const Matrix& m, LONG flags = 0);
  Matrix GetMg() const;
  void SetMg(const Matrix& m);
  // Bounding box of the object in its own coordinates: centre and half size (plug-in objects:
  // what their ObjectData::GetDimension gives; zero for objects without geometry).
  virtual Vector GetMp() const;
  virtual Vector GetRad() const;

  // Tags in order. GetTag: the nr-th tag (0 based) that is an instance of type, or NULL.
  BaseTag* GetFirstTag() const { return static_cast<BaseTag*>(tags_.GetFirst()); }
  BaseTag* GetTag(LONG type, LONG nr = 0) const;
  // Makes a tag of type and inserts it after pred (first when pred is NULL or not on this
  // object); NULL for unknown types or when memory is short. Variable types get zero elements.
  BaseTag* MakeTag(LONG type, BaseTag* pred = nullptr);
  // Makes a variable tag of count elements (see MakeTag).
  VariableTag* MakeVariableTag(LONG type, LONG count, BaseTag* pred = nullptr);
  // Inserts tp (removed from wherever it was) after pred, first when pred is NULL or not ours.
  void InsertTag(BaseTag* tp, BaseTag* pred = nullptr);
  // Frees the nr-th tag that is an instance of type; nothing when there is none.
  void KillTag(LONG type, LONG nr = 0);
  // Data of the first variable tag of type: read, write (bumps counters) and element count;
  // NULL and 0 without such a tag.
  const void* GetTagDataR(LONG type) const;
  void* GetTagDataW(LONG type);
  LONG GetTagDataCount(LONG type) const;

  // Visibility in the editor and in renders: 0 on, 1 off, 2 undefined (the default).
  LONG GetEditorMode() const { return editorMode_; }
  void SetEditorMode(LONG m) { editorMode_ = m; }
  LONG GetRenderMode() const { return renderMode_; }
  void SetRenderMode(LONG m) { renderMode_ = m; }
  // Whether a deformer object is active.
  Bool GetDeformMode() const { return deformMode_; }
  // The handle of this object the host highlights in bd (the one under the cursor), or -1;
  // defined by the viewport area (hostctl::SetHighlightHandle).
  LONG GetHighlightHandle(BaseDraw* bd) const;
  void SetDeformMode(Bool m) { deformMode_ = m; }

  // MSG_UPDATE also bumps the data counters of the object's variable tags: an edit through a
  // pointer taken earlier is then seen by caches that watch the point tag.
  Bool Message(LONG type, void* data = nullptr) override;
  Bool CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const override;
  ~BaseObject() override;

  // --- Caches and change tracking of the evaluation pass (c4d_eval.h) -----------------------
  // Caches hang on their object: they are freed with it, when it is switched off and at the next
  // pass of a document it has left.
  // The object as its deformers left it in the last pass: a deformed copy (a polygon or line
  // object, or a point object in a cache), for a spline its line form (deformed when deformers
  // apply); NULL when no deformer applies (splines: before their first pass).
  BaseObject* GetDeformCache() const;
  // The mesh the editor shows in this object's place while it is edited (a subdivided or
  // deformed copy) and, in *sds when sds is not NULL, the subdivision surface object making it:
  // NULL and NULL unless the host's view area set them (hostctl::SetEditObject). flags are
  // accepted and ignored. Defined with the modelling kernel (c4d_modeling.h).
  BaseObject* GetEditObject(BaseObject** sds, LONG flags) const;
  // A generator's result of its last GetVirtualObjects, or NULL. hh may be NULL.
  BaseObject* GetCache(HierarchyHelp* hh = nullptr) const;
  // TRUE when the generator has no cache (so it must build one). hh may be NULL.
  Bool CheckCache(HierarchyHelp* hh) const;
  // TRUE when one of the counters selected by flags (DIRTY_xxx) moved since the object's
  // snapshot, taken after its own GetVirtualObjects and whenever it is touched; TRUE without a
  // snapshot.
  Bool IsDirty(LONG flags) const;
  // Marks the object as consumed by a generator (BIT_CONTROLOBJECT) and takes its snapshot.
  // Marked objects are neither drawn nor written; every pass clears the marks first.
  void Touch();
  // The generator's dependence list: the objects its result is built from. New empties it,
  // AddDependence appends obj (NULL is ignored), TouchDependenceList touches every entry that
  // still exists.
  void NewDependenceList();
  void AddDependence(HierarchyHelp* hh, BaseObject* obj);
  void TouchDependenceList();
  // Hierarchy clones for a generator (this object) of its inputs, converted by flags
  // (HIERARCHYCLONEFLAGS_xxx, OR-ed; docs/host/evaluation.md, "Scene evaluation", has the table).
  // GetAndCheckHierarchyClone: the inputs are obj and, with allchildren, its later siblings.
  // *dirty (in/out; TRUE on entry forces clones) is set when this object has no cache or the
  // inputs differ from its last call (identities, order, matrix, data, cache and children
  // counters, deform modes of the subtrees). Clean: this object's cache itself, no copy. Dirty:
  // a new hierarchy (with allchildren under a new null object with the unit matrix), NULL when
  // memory is short. Either way the inputs become the dependence list and are touched.
  BaseObject* GetAndCheckHierarchyClone(HierarchyHelp* hh, BaseObject* obj, LONG flags, Bool* dirty,
                                        AliasTrans* trn, Bool allchildren);
  // Adds obj's subtree to the dependence list. With dirty: ORs into *dirty whether obj's subtree
  // differs from this object's last call for obj (or there was none) and returns NULL. Without:
  // a converted clone of obj's subtree (NULL when memory is short).
  BaseObject* GetHierarchyClone(HierarchyHelp* hh, BaseObject* obj, LONG flags, Bool* dirty, AliasTrans* trn);

  // Lets other host areas add built-in object types (cameras, spline primitives...): Alloc of
  // that type then calls alloc, which returns a new object of the type or NULL.
  static void RegisterBuiltinType(LONG type, BaseObject* (*alloc)(LONG type));

 protected:
  explicit BaseObject(LONG type) : BaseList2D(type), tags_(this) {}
  // Clones start as BaseObject::Alloc of the same type (plug-in objects get their NodeData).
  C4DAtom* AllocSame() const override;
  // A change of the tag list bumps the data counter, of the children the children counter.
  void ListChanged(GeListHead* list) override;

 private:
  friend class BaseTag;
  friend class ObjectSnapshot;
  friend struct ObjectEvalAccess;
  Matrix ml_;
  GeListHead tags_;
  LONG editorMode_ = 2, renderMode_ = 2;
  Bool deformMode_ = TRUE;
  ObjectEval* eval_ = nullptr;  // caches and change tracking, made on first use
};

// An object with points (in its point tag) and point selections.
class PointObject : public BaseObject {
 public:
  Bool IsInstanceOf(LONG id) const override { return id == type_ || id == Opoint || id == Obase; }

  LONG GetPointCount() const { return GetTagDataCount(Tpoint); }
  const Vector* GetPointR() const { return static_cast<const Vector*>(GetTagDataR(Tpoint)); }
  // Write access; bumps the data counters of the point tag and the object.
  Vector* GetPointW() { return static_cast<Vector*>(GetTagDataW(Tpoint)); }
  BaseSelect* GetPointS() { return &pointS_; }
  BaseSelect* GetPointH() { return &pointH_; }
  const BaseSelect* GetPointS() const { return &pointS_; }
  const BaseSelect* GetPointH() const { return &pointH_; }
  // The weights of modifier on this object's points from the vertex maps its restriction tag
  // names (c4d_eval.h): a GeAlloc'd array of GetPointCount() values that the caller frees with
  // GeFree, or NULL without a restriction, without a named map or when memory is short.
  Real* CalcVertexMap(BaseObject* modifier) const;
  // Sets the point count: the point tag is made when missing, the common prefix kept and new
  // points zeroed; vertex maps and tangents follow; point selections lose indices past the end.
  // FALSE (unchanged) for a negative count or when memory is short.
  Bool ResizeObject(LONG pcnt);

  // Bounds of the points (zero without points).
  Vector GetMp() const override;
  Vector GetRad() const override;

  Bool CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const override;

 protected:
  explicit PointObject(LONG type) : BaseObject(type) {}

 private:
  friend class ObjectSnapshot;
  BaseSelect pointS_, pointH_;
};

class PolygonObject : public PointObject {
 public:
  // A polygon object with pcnt points and vcnt polygons (zeroed), or NULL.
  static PolygonObject* Alloc(LONG pcnt, LONG vcnt);
  static void Free(PolygonObject*& op) { BaseObject* o = op; BaseObject::Free(o); op = nullptr; }
  Bool IsInstanceOf(LONG id) const override { return id == Opolygon || id == Opoint || id == Obase; }

  LONG GetPolygonCount() const { return GetTagDataCount(Tpolygon); }
  const CPolygon* GetPolygonR() const { return static_cast<const CPolygon*>(GetTagDataR(Tpolygon)); }
  CPolygon* GetPolygonW() { return static_cast<CPolygon*>(GetTagDataW(Tpolygon)); }
  BaseSelect* GetPolygonS() { return &polyS_; }
  BaseSelect* GetPolygonH() { return &polyH_; }
  BaseSelect* GetEdgeS() { return &edgeS_; }
  BaseSelect* GetEdgeH() { return &edgeH_; }
  // Edges whose phong shading is broken (edge numbering as for GetEdgeS).
  BaseSelect* GetPhongBreak() { return &phongBreak_; }
  const BaseSelect* GetPolygonS() const { return &polyS_; }
  const BaseSelect* GetPolygonH() const { return &polyH_; }
  const BaseSelect* GetEdgeS() const { return &edgeS_; }

  // Sets the point and polygon counts (tags made when missing; the common prefixes are kept, new
  // elements zeroed; UVW and polygon-selection data follow the polygon count, vertex maps the
  // point count; selections lose indices past the new counts) and sizes the n-gon table to ncnt
  // (new n-gons empty; a table is made when ncnt > 0 and there is none). FALSE when memory is
  // short or a count is negative; the object is then unchanged.
  Bool ResizeObject(LONG pcnt, LONG vcnt, LONG ncnt = 0);
  using PointObject::ResizeObject;

  // N-gons (c4d_ngon.h): the object's n-gon table, or NULL without one; its n-gon count (0
  // without a table); GetAndBuildNgon makes an empty table when there is none (NULL when memory
  // is short). Clones and undo carry the table.
  NgonBase* GetNgonBase() const { return ngons_; }
  LONG GetNgonCount() const;
  NgonBase* GetAndBuildNgon();
  // Inner-edge flags, one byte per polygon (bits 1 a-b, 2 b-c, 4 c-d, 8 d-a): the sides of a
  // polygon in an n-gon (named by its outline or enclosed by it, c4d_ngon.h) that its outline
  // does not name. A host-allocated array the caller frees
  // with GeFree; NULL without polygons or when memory is short.
  UCHAR* GetNgonEdgesCompact() const;

  Bool CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const override;
  ~PolygonObject() override;

 protected:
  PolygonObject() : PointObject(Opolygon) {}
  friend class BaseObject;

 private:
  friend class ObjectSnapshot;
  friend struct hostctl::Access;
  BaseSelect polyS_, polyH_, edgeS_, edgeH_, phongBreak_;
  NgonBase* ngons_ = nullptr;
};

// Spline parameters (SplineObject::Alloc writes them all).
enum {
  SPLINEOBJECT_TYPE = 1000,           // LONG: 0 linear, 1 cubic, 2 Akima, 3 B-spline, 4 Bezier
  SPLINEOBJECT_INTERPOLATION = 1001,  // LONG intermediate points: 0 none, 1 natural, 2 uniform, 3 adaptive (default)
  SPLINEOBJECT_CLOSED = 1002,         // Bool: closes every segment of the line form (FALSE)
  SPLINEOBJECT_SUB = 1003,            // LONG: intermediate points per span for natural and uniform (8)
  SPLINEOBJECT_ANGLE = 1004,          // Real: largest turn between chords for adaptive, radians (5 degrees)
};

// Spline types.
enum {
  SPLINETYPE_LINEAR = 0,
  SPLINETYPE_CUBIC = 1,
  SPLINETYPE_AKIMA = 2,
  SPLINETYPE_BSPLINE = 3,
  SPLINETYPE_BEZIER = 4,
};

// Conversion flags of the hierarchy clones (BaseObject::GetAndCheckHierarchyClone).
enum {
  HIERARCHYCLONEFLAGS_ASIS = 1,      // plain copies
  HIERARCHYCLONEFLAGS_ASPOLY = 2,    // generators by their caches, deformed objects by their deform caches
  HIERARCHYCLONEFLAGS_ASLINE = 4,    // also splines by their line forms
  HIERARCHYCLONEFLAGS_ASSPLINE = 8,  // also spline generators by their caches
};

// A spline: points, segments (tag 5672; no tag means one segment of all points) and, for Bezier
// splines, tangents (tag 5617).
class SplineObject : public PointObject {
 public:
  // A spline with pcnt zeroed points of interpolation type (0..4); Bezier splines get a tangent
  // tag of pcnt elements. NULL for another type, a negative count or when memory is short.
  static SplineObject* Alloc(LONG pcnt, LONG type);
  Bool IsInstanceOf(LONG id) const override { return id == type_ || id == Opoint || id == Obase; }
  LONG GetInfo() const override { return OBJECT_ISSPLINE; }

  // The type parameter (SPLINEOBJECT_TYPE); 0 (linear) for a spline of fewer than three points.
  LONG GetInterpolationType() const;
  // SPLINEOBJECT_CLOSED.
  Bool IsClosed() const;
  LONG GetSegmentCount() const { return GetTagDataCount(Tsegment); }
  const Segment* GetSegmentR() const { return static_cast<const Segment*>(GetTagDataR(Tsegment)); }
  const Tangent* GetTangentR() const { return static_cast<const Tangent*>(GetTagDataR(Ttangent)); }
  Tangent* GetTangentW() { return static_cast<Tangent*>(GetTagDataW(Ttangent)); }
  // Sets point and segment counts (tangents follow the point count when present).
  Bool ResizeObject(LONG pcnt, LONG scnt);
  using PointObject::ResizeObject;

 protected:
  explicit SplineObject(LONG type) : PointObject(type) {}
  friend class BaseObject;
};

// A line object (5137): the straight-line form of a spline, points and segments.
class LineObject : public SplineObject {
 public:
  static LineObject* Alloc(LONG pcnt, LONG scnt);
  LONG GetInfo() const override { return 0; }

 protected:
  LineObject() : SplineObject(Oline) {}
  friend class BaseObject;
};

// Parameters of the parametric primitives (docs/host/scene.md, "Primitive parameters and bounds",
// lists units and defaults). Vector
// sizes are full lengths; radii and heights are as named.
enum {
  PRIM_CUBE_LEN = 1100,          // Vector
  PRIM_SPHERE_RAD = 1110,
  PRIM_PLATONIC_RAD = 1120,
  PRIM_CONE_TRAD = 1130,         // top radius
  PRIM_CONE_BRAD = 1131,         // bottom radius
  PRIM_CONE_HEIGHT = 1132,
  PRIM_TORUS_OUTERRAD = 1150,    // ring radius
  PRIM_TORUS_INNERRAD = 1151,    // pipe radius
  PRIM_DISC_IRAD = 1160,
  PRIM_DISC_ORAD = 1161,
  PRIM_TUBE_ORAD = 1170,
  PRIM_TUBE_IRAD = 1171,
  PRIM_TUBE_HEIGHT = 1172,
  PRIM_FIGURE_HEIGHT = 1210,
  PRIM_PYRAMID_LEN = 1220,       // Vector
  PRIM_PLANE_WIDTH = 1230,
  PRIM_PLANE_HEIGHT = 1231,
  PRIM_FRACTAL_LEN = 1240,       // Vector
  PRIM_CYLINDER_RADIUS = 5000,
  PRIM_CYLINDER_HEIGHT = 5005,
  PRIM_CAPSULE_RADIUS = 5200,
  PRIM_CAPSULE_HEIGHT = 5201,
  PRIM_OILTANK_RADIUS = 5100,
  PRIM_OILTANK_HEIGHT = 5102,
  PRIM_RELIEF_LEN = 1260,        // Vector
  PRIM_POLY_WIDTH = 1270,
  PRIM_POLY_HEIGHT = 1271,
};
