// The surface mapper's two Init functions: what the mapper reads of the scene (the surface's
// arrays, its Phong tag and break selection, the restricting selection) and of the parameter
// containers. The maths they hand over to lies in mapper.cpp.
#include <cmath>

#include "c4d.h"
#include "cachedmapper.h"
#include "mapper.h"
#include "myc4dtools.h"
#include "plaxorids.h"
#include "polyprops.h"

namespace {

// The phong break flags of poly's marked edges into m.phongBreaks, each mark on both sides of its
// edge (m's adjacency is made). FALSE when memory is short.
Bool ReadPhongBreaks(Mapper& m, PolygonObject* poly) {
  const LONG n = m.polygonCount * 4;
  if (n == 0) return TRUE;
  UCHAR* marks = poly ? poly->GetPhongBreak()->ToArray(n) : nullptr;
  if (!marks) return FALSE;
  m.phongBreaks.data = marks;
  m.phongBreaks.count = n;
  // An edge is hard when either of its sides is marked: the mark goes to both sides.
  for (LONG k = 0; k < m.polygonCount; ++k) {
    const PolyInfo* info = m.neighbours.GetPolyInfo(k);
    for (int e = 0; e < 4 && info; ++e) {
      const LONG r = info->face[e];
      if (r < 0 || !marks[4 * k + e]) continue;
      const PolyInfo* other = m.neighbours.GetPolyInfo(r);
      for (int j = 0; j < 4 && other; ++j)
        if (other->face[j] == k && other->edge[j] == info->edge[e]) marks[4 * r + j] = 1;
    }
  }
  return TRUE;
}

}  // namespace

Bool Mapper::Init(const UVTrafo& trafo, MapperInfo* info, Real* scalesPerPoint, const BaseContainer& bc) {
  if (!info || !info->surface) return FALSE;
  surface = info->surface;
  selection = info->selection;
  uvCorners = info->uv;
  pointScales = scalesPerPoint;
  points = static_cast<const Vector*>(surface->GetTagDataR(Tpoint));
  polygons = static_cast<const CPolygon*>(surface->GetTagDataR(Tpolygon));
  pointCount = surface->GetTagDataCount(Tpoint);
  polygonCount = surface->GetTagDataCount(Tpolygon);
  // The UV corners were collected for the polygons the cache saw; any other count misreads them.
  if (polygonCount != info->polygonCount || (polygonCount > 0 && (!uvCorners || !polygons))) return FALSE;

  SetLayout(trafo, bc.GetBool(AGEN_TILE, FALSE), bc.GetBool(AGEN_MIRROR, FALSE));

  LONG has = 0, limit = 0, edges = 0;
  Real angle = 0;
  PolygonObject* poly = surface->IsInstanceOf(Opolygon) ? static_cast<PolygonObject*>(surface) : nullptr;
  GetPhongSettings(poly, has, limit, angle, edges);
  phongPresent = has != 0;
  phongLimit = phongPresent && limit != 0;
  phongAngle = angle;
  phongEdgeBreaks = phongPresent && edges != 0;
  phongBreaks.Resize(0);
  if (phongLimit) phongCosine = std::cos(phongAngle);

  uvArea = info->uvArea;
  area3d = info->area3d;
  const UvBox& box = info->box;
  const LONG n = selection ? selection->GetCount() : polygonCount;
  if (!grid.Init(MapperCellSize(box, n), box.umin, box.vmin, box.umax, box.vmax)) return FALSE;
  if (!neighbours.Init(pointCount, polygons, polygonCount, selection)) return FALSE;

  if (phongLimit && phongEdgeBreaks && !ReadPhongBreaks(*this, poly)) return FALSE;

  Bool inserted = TRUE;
  ForEachUsedPolygon(*info, [&](LONG k) {
    if (!inserted) return;
    const CPolygon& p = polygons[k];
    const Vec2f* t = uvCorners + 4 * k;
    inserted = IsTriangle(p) ? grid.InsertTri(k, t[0], t[1], t[2]) : grid.InsertQuad(k, t[0], t[1], t[2], t[3]);
  });
  if (!inserted) return FALSE;

  // Records of an earlier surface went with the old pool: every pointer starts NULL again.
  MemoryPool::Free(bufferPool);
  buffers.Resize(0);
  bufferPool = MemoryPool::Alloc();
  if (!bufferPool || !buffers.Resize(polygonCount)) return FALSE;
  return Init(bc);
}

Bool Mapper::Init(const BaseContainer& bc) {
  MapperSettings settings;
  settings.perVertexScale = bc.GetBool(UVMAP_VERTEXSCALE, FALSE);
  settings.heightFactor = bc.GetReal(UVMAP_HEIGHTFACTOR, 1.0f);
  if (bc.GetBool(UVMAP_NEGATEHEIGHT, FALSE)) settings.heightFactor = -settings.heightFactor;
  settings.upMode = bc.GetLong(UVMAP_UPMODE, 0);
  settings.upVector = bc.GetVector(UVMAP_UPVECTOR, Vector(0, 1, 0));
  ApplySettings(settings);
  return TRUE;
}
