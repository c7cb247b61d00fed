// The surface mapper: maps positions and object frames from the generator's flat layout plane
// onto one source surface.
//
// A layout position has two layout coordinates (x, y) and a height z. The mapper takes x and y
// (wrapped into the region when tiling) back through the inverse of the generator's UV transform
// into the surface's UV space, finds the polygon whose UV corners contain that point through the
// UV cell grid, weighs the polygon's corners (Wachspress weights for a quad, barycentric ones for
// a triangle) and returns the surface point with the same weights, lifted by the height along the
// interpolated corner normals scaled by the interpolated corner scales:
// P = sum w_i p_i + h sum w_i s_i N_i. A frame is also turned: its first axis into the surface's
// UV u direction, its third into the normal, and its second into normal x first (a right-handed
// frame, so frames and points turn a shape the same way).
//
// Corner normals, scales and up vectors are smoothed over the polygons around each corner
// (polyprops.h) and normals and scales cached per polygon in a pool.
//
// The mapper reads plain arrays. Only its two Init functions read the surface object, its Phong
// tag and selection and the parameter containers; they live in the host glue (plaxor_glue,
// mapperinit.cpp) and hand what they read to SetLayout, MapperCellSize and ApplySettings.
//
// Use: Mapper(), the first Init once, then per mapped object the second Init and any number of
// Map and MakeCoords calls, then Free. The mapper has no destructor: its owner calls Free.
#pragma once

#include "c4d_memory.h"
#include "c4d_neighbor.h"
#include "c4d_polygon.h"
#include "c4d_types.h"
#include "c4d_vector.h"
#include "gridsubdiv.h"
#include "helpers-vec.h"
#include "mapperinfo.h"
#include "mycontainersarray.h"
#include "uvlayout.h"

class BaseContainer;
struct INITDATA;

// The Wachspress weights of p in the quad q0 q1 q2 q3 (either winding) into w[0..3], summing to
// 1. With A_i = cross(q_i+1 - q_i, p - q_i), p is inside when all A_i share a sign beyond 1e-18;
// then w_i = (D_i / B_i + C_i / A_i) / |p - q_i|^2 (the cotangent form: B_i the cross product
// with the previous edge, C_i and D_i the dot products with the two edges at q_i), normalised,
// which reproduces linear functions on any convex quad. A point on an edge (|A_i| below 1e-18,
// edge parameter s in [-1e-6, 1.000001], the first such edge in order) gets the linear weights
// 1 - s, s of that edge's two corners. FALSE, with the weights 0, when p lies outside or the
// quad is degenerate or not convex where p lies.
Bool CalcBarycentrics(const Vec2f& p, const Vec2f& q0, const Vec2f& q1, const Vec2f& q2, const Vec2f& q3, Real* w);

// The edge of the UV grid's square cells over box for n used polygons: sqrt((0.5 w) (0.5 h))
// n^-0.35 for the box's width w and height h (the product in float, root and power in double),
// which makes about 4 n^0.7 cells. A size that is not a positive number (a box of no width or
// height, an empty selection) lays one cell of max(w, h) (1 for a point) over the box; a grid
// that would have more than max(16, 8 n^0.7) cells, counted as the grid counts them (a 1 x 1e-30
// strip asks for ~10^15 columns), gets a larger cell.
Real MapperCellSize(const UvBox& box, LONG n);

// The per-object parameters, as the second Init reads them.
struct MapperSettings {
  LONG upMode = 0;                    // 4001
  Vector upVector = Vector(0, 1, 0);  // 4002
  Bool perVertexScale = FALSE;        // 4003
  Real heightFactor = 1;              // 4005, negated when 4004 is on
};

class Mapper {
 public:
  // The per-polygon cache, zero-filled from the pool when a polygon is first hit. The first request
  // of a polygon's normals gets the exact values, later ones the packed ones (within 1/32000 per
  // component).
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
  // (NULL: every factor 1) and the generator's parameters (tile 3600, mirror 3700, then those of
  // the second Init). Reads the surface's points, polygons and Phong tag, lays the UV cell grid
  // (MapperCellSize) and the edge adjacency, and ends with the second Init. FALSE, leaving a
  // mapper that must not map, when info or its surface is missing, the surface's polygon count no
  // longer matches info, or the grid, the adjacency, a grid entry, the phong break flags or the
  // cache pool cannot be made. Defined in plaxor_glue (mapperinit.cpp).
  Bool Init(const UVTrafo& trafo, MapperInfo* info, Real* pointScales, const BaseContainer& bc);

  // Reads the per-object parameters (up mode 4001, up vector 4002, per-vertex scale 4003,
  // negated height 4004, height factor 4005) from bc and applies them (ApplySettings). Always
  // TRUE. Defined in plaxor_glue (mapperinit.cpp).
  Bool Init(const BaseContainer& bc);

  // The layout side of the first Init. The inverse UV matrix: (u, v) = M^-1 (x - e, y - f) for
  // the transform's 2 x 2 matrix M and offset (e, f), the height passed through as z; a singular
  // M is used as it stands. The inverse UV scale: 1 / the transform's scale (1 for a transform of
  // no scale). With tile on, the tiles are trafo's region (a side that is not a positive finite
  // number counts as 1); the tile values are left as they were with tile off.
  void SetLayout(const UVTrafo& trafo, Bool tile, Bool mirror);

  // The per-object side of the second Init. An up vector shorter than sqrt(0.001) (or not a
  // number) with an up mode other than 1 becomes (0, 1, 0) with up mode 1; a non-finite one in
  // mode 1 becomes (0, 1, 0); any other is normalised. Uniform scale = inverse UV scale x
  // sqrt(3D area / UV area) x height factor (ratio 1 for a UV area of 0). Cached normals are
  // marked stale when the up mode or vector changed, cached scales when the per-vertex switch
  // changed; the height factor acts only on the output.
  void ApplySettings(const MapperSettings& settings);

  // Maps the layout position p (x, y layout, z height) to the surface point out; scale receives
  // the interpolated point factor (1 without point scales). FALSE, leaving out and scale
  // untouched, when no polygon contains the point.
  Bool Map(const Vector& p, Vector& out, Real& scale);

  // Maps the frame m: out's offset is Map of m's offset, its axes are m's axes turned into the
  // surface frame (first axis the UV u direction on the surface, third the normal, second
  // normal x first). scale as in Map. FALSE, out and scale untouched, when no polygon contains
  // m's offset. The frame: n = the weighted normal (the up vector where it vanishes), negated
  // with a negative height factor; t = the weighted up vector, tipped by 0.1 (F x n) off the
  // normal when parallel to it (F the face normal); a = t without its n part, normalised;
  // b = n x a. With the default settings (v running against layout y, 4004 on) the point mapping
  // of a surface whose UV layout is not mirrored against its normal keeps orientation too, so
  // frames and points turn a shape alike; where the point mapping itself mirrors (4004 off with
  // the default region, or a mirrored UV layout) frames stay right-handed and the two modes
  // differ by that mirror.
  Bool MakeCoords(const Matrix& m, Matrix& out, Real& scale);

  // The polygon's cache record, made (zero-filled) when it has none; NULL when the record cannot
  // be allocated or k is out of range (callers then compute uncached).
  BufferData* MakeBufferData(LONG k);

  // Corner data of polygon k (a triangle's corner 2 repeats corner 3, its fourth value is that of
  // corner 3 as well; Map and MakeCoords weigh it with 0), smoothed by the walk around each
  // corner's point (CyclePolyNeighbors, polyprops.h). Normals are unit or zero; scales include
  // the height factor; up vectors are added to what up holds (pass it zeroed). A k that is no
  // polygon of an initialised mapper gives zero normals and scales and adds nothing.
  //
  // Normals, in up modes 1 to 3: without a Phong tag the face normal; with the angle limit the
  // normalised sum over the polygons whose face normals differ by less than the limit and whose
  // shared edge is not a marked break (CONNECT_Normal); without the limit the normalised sum over
  // every polygon at the point, across hard edges too. Up mode 2 then removes the up vector's
  // part, mode 3 also renormalises (zero when parallel); mode 0, or any other, takes the up vector
  // itself. Cached packed (BufferData).
  void MakePolyNormals(LONG k, Vector* normals);
  // Scales: the uniform scale without per-vertex scale; with it inverse UV scale x sqrt(sum 3D
  // area / sum UV area) over the polygons joined by UV-continuous edges (IsAdjacent), a corner
  // whose sum has no UV area taking surfaceScale. Cached before the height factor.
  void MakePolyScales(LONG k, Real* scales);
  // Up vectors: the sum over the same UV-continuous polygons of each polygon's unit 3D direction
  // of its UV u axis (CalcSinglePolyUpVector). Not cached.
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
  GeArray<UCHAR> phongBreaks;  // 4 per polygon, non-zero for a break edge marked on either side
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

  // The layout point p wrapped into the region when tiling is on (identity otherwise), each axis
  // on its own: t = (x - o) / s for the tile origin o and size s; f = frac(t) for t > 0, else
  // t + 1 + trunc(-t), so t = 0 is the top (f = 1) of an odd tile; with mirror, odd tiles take
  // 1 - f. The parity is found in floating point, so far-off tiles neither overflow nor lose it.
  Vector WrapTile(const Vector& p) const;
  // The polygon under the layout point p and its corner weights; h receives the height. -1 when
  // no polygon contains the point. The UV point's polygon is the first of its grid cell's list
  // (newest first) that contains it: a quad through CalcBarycentrics, a triangle through its
  // barycentric weights (skipped when det^2 < 1e-19).
  LONG FindPolygon(const Vector& p, Real* weights, Real& h) const;

 private:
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
