// The surface mapper: maps positions and object frames from the generator's flat layout plane
// onto one source surface.
//
// A layout position has two layout coordinates (x, y) and a height z. The mapper takes x and y
// (wrapped into the region when tiling) back through the inverse of the generator's UV transform
// into the surface's UV space, finds the polygon whose UV corners contain that point through the
// UV cell grid, weighs the polygon's corners (Wachspress weights for a quad, barycentric ones for
// a triangle) and returns the surface point with the same weights, lifted by the height along the
// interpolated corner normals scaled by the interpolated corner scales. A frame is also turned:
// its first axis into the surface's UV u direction, its third into the normal, and its second
// into normal x first (a right-handed frame, so frames and points turn a shape the same way).
//
// Corner normals, scales and up vectors are smoothed over the polygons around each corner
// (polyprops.h) and normals and scales cached per polygon in a pool.
//
// Use: Mapper(), the first Init once, then per mapped object the second Init and any number of
// Map and MakeCoords calls, then Free. The mapper has no destructor: its owner calls Free.
#pragma once

#include "c4d.h"
#include "gridsubdiv.h"
#include "mapperinfo.h"
#include "mycontainersarray.h"
#include "uvlayout.h"

struct INITDATA;

// The Wachspress weights of p in the quad q0 q1 q2 q3 (either winding) into w[0..3], summing to
// 1. A point on an edge (cross product below 1e-18, edge parameter in [-1e-6, 1.000001]) gets
// the linear weights of that edge's two corners. FALSE, with the weights 0, when p lies outside
// or the quad is degenerate or not convex where p lies.
Bool CalcBarycentrics(const Vec2f& p, const Vec2f& q0, const Vec2f& q1, const Vec2f& q2, const Vec2f& q3, Real* w);

class Mapper {
 public:
  // The per-polygon cache, zero-filled from the pool when a polygon is first hit.
  struct BufferData {
    UCHAR flags;          // kNormalsValid | kScalesValid
    SWORD normals[4][3];  // corner normals, each component x 32000 truncated toward zero
    Real scales[4];       // corner scales before the height factor
  };
  enum { kNormalsValid = 1, kScalesValid = 2 };
  static constexpr Real kNormalPacking = 32000.0f;

  // The empty mapper: no surface, no cells, unit inverse matrix, zero up vector, checksums -1.
  Mapper();

  // Prepares the mapper for one source surface: info (surface, selection, UV corners, UV box,
  // areas) from the generator's cache, the generator's UV transform, an optional per-point factor
  // (NULL: every factor 1) and the generator's parameters. Reads the surface's points, polygons
  // and Phong tag, lays the UV cell grid and the edge adjacency, and ends with the second Init.
  // FALSE, leaving a mapper that must not map, when info or its surface is missing, the surface's
  // polygon count no longer matches info, or the grid, the adjacency, a grid entry or the cache
  // pool cannot be made.
  Bool Init(const UVTrafo& trafo, MapperInfo* info, Real* pointScales, const BaseContainer& bc);

  // Reads the per-object parameters (up mode 4001, up vector 4002, per-vertex scale 4003,
  // negated height 4004, height factor 4005) from bc and marks cached normals stale when the up
  // settings changed, cached scales when the per-vertex switch changed. Always TRUE.
  Bool Init(const BaseContainer& bc);

  // Maps the layout position p (x, y layout, z height) to the surface point out; scale receives
  // the interpolated point factor (1 without point scales). FALSE, leaving out and scale
  // untouched, when no polygon contains the point.
  Bool Map(const Vector& p, Vector& out, Real& scale);

  // Maps the frame m: out's offset is Map of m's offset, its axes are m's axes turned into the
  // surface frame (first axis the UV u direction on the surface, third the normal, second
  // normal x first). scale as in Map. FALSE, out and scale untouched, when no polygon contains
  // m's offset.
  Bool MakeCoords(const Matrix& m, Matrix& out, Real& scale);

  // The polygon's cache record, made (zero-filled) when it has none; NULL when the record cannot
  // be allocated or k is out of range (callers then compute uncached).
  BufferData* MakeBufferData(LONG k);

  // Corner data of polygon k (a triangle's corner 2 repeats corner 3, its fourth value is that of
  // corner 3 as well; Map and MakeCoords weigh it with 0). Normals are unit or zero; scales
  // include the height factor; up vectors are added to what up holds (pass it zeroed). A k that
  // is no polygon of an initialised mapper gives zero normals and scales and adds nothing.
  void MakePolyNormals(LONG k, Vector* normals);
  void MakePolyScales(LONG k, Real* scales);
  void MakePolyUpVectors(LONG k, Vector* up);

  // Frees what the mapper holds (cache pool and records, grid, adjacency, phong break flags).
  // The mapper is empty afterwards (as after construction) and may be initialised again.
  void Free();

  // The state, in the order the mapper's description lists it; read by tests and benchmarks.
  BaseObject* surface;
  BaseSelect* selection;
  const Vec2f* uvCorners;   // four per polygon, polygon k at 4k .. 4k + 3
  const Real* pointScales;  // one per surface point, or NULL
  LONG pointCount, polygonCount;
  const CPolygon* polygons;
  const Vector* points;
  Neighbor neighbours;  // restricted to the selection
  Bool phongPresent, phongLimit;
  Real phongAngle, phongCosine;
  Bool phongEdgeBreaks;
  GeArray<UCHAR> phongBreaks;  // 4 per polygon, non-zero for a marked break edge
  GridSubdiv grid;
  Real tileSizeX, tileSizeY, tileRecX, tileRecY, tileOriginX, tileOriginY;
  Matrix inverseUv;  // layout plane to UV space, the height passed through as z
  Real uniformScale;
  Real uvArea, area3d;
  Bool perVertexScale;
  Real inverseUvScale;
  Real heightFactor;  // negative when 4004 is on
  Vector upVector;
  LONG upMode;
  Bool tile, mirror;
  ULONG upChecksum, scaleChecksum;
  GeArray<BufferData*> buffers;  // per polygon, NULL until first needed
  MemoryPool* bufferPool;
  // The corner scale (before the height factor) that stands in where the polygons around a
  // corner have no UV area: the inverse UV scale x sqrt(3D area / UV area) of the surface.
  Real surfaceScale;

  // The layout point p wrapped into the region when tiling is on (identity otherwise).
  Vector WrapTile(const Vector& p) const;
  // The polygon under the layout point p and its corner weights; h receives the height. -1 when
  // no polygon contains the point.
  LONG FindPolygon(const Vector& p, Real* weights, Real& h) const;

 private:
  // The phong break flags of poly's marked edges, each mark on both sides of its edge. FALSE
  // when memory is short.
  Bool ReadPhongBreaks(PolygonObject* poly);
  // The weighted surface point of polygon k lifted by h along the weighted scaled normals; scale
  // receives the weighted point factor.
  Vector SurfacePoint(LONG k, const Real* w, Real h, const Vector* normals, const Real* scales, Real& scale) const;

 public:

  // k names a polygon of the surface and the mapper is initialised.
  bool HasPolygon(LONG k) const { return k >= 0 && k < polygonCount && k < buffers.count && buffers.data; }
  // What the walks of the corner data read.
  INITDATA WalkData() const;

  Mapper(const Mapper&) = delete;
  Mapper& operator=(const Mapper&) = delete;
};
