#include "mapper.h"

Bool CalcBarycentrics(const Vec2f&, const Vec2f&, const Vec2f&, const Vec2f&, const Vec2f&, Real* w) {
  for (int i = 0; i < 4; ++i) w[i] = 0;
  return FALSE;
}

Mapper::Mapper()
    : surface(nullptr), selection(nullptr), uvCorners(nullptr), pointScales(nullptr), pointCount(0),
      polygonCount(0), polygons(nullptr), points(nullptr), phongPresent(FALSE), phongLimit(FALSE), phongAngle(0),
      phongCosine(0), phongEdgeBreaks(FALSE), tileSizeX(0), tileSizeY(0), tileRecX(0), tileRecY(0),
      tileOriginX(0), tileOriginY(0), uniformScale(0), uvArea(0), area3d(0), perVertexScale(FALSE),
      inverseUvScale(0), heightFactor(0), upVector(0, 0, 0), upMode(0), tile(FALSE), mirror(FALSE),
      upChecksum(0xFFFFFFFF), scaleChecksum(0xFFFFFFFF), bufferPool(nullptr) {}

Bool Mapper::Init(const UVTrafo&, MapperInfo*, Real*, const BaseContainer&) { return FALSE; }
Bool Mapper::Init(const BaseContainer&) { return TRUE; }
Bool Mapper::Map(const Vector&, Vector&, Real&) { return FALSE; }
Bool Mapper::MakeCoords(const Matrix&, Matrix&, Real&) { return FALSE; }
Mapper::BufferData* Mapper::MakeBufferData(LONG) { return nullptr; }
void Mapper::MakePolyNormals(LONG, Vector*) {}
void Mapper::MakePolyScales(LONG, Real*) {}
void Mapper::MakePolyUpVectors(LONG, Vector*) {}
Vector Mapper::WrapTile(const Vector& p) const { return p; }
LONG Mapper::FindPolygon(const Vector&, Real*, Real&) const { return -1; }

void Mapper::Free() {
  MemoryPool::Free(bufferPool);
  buffers.Resize(0);
  grid.Free();
  phongBreaks.Resize(0);
  neighbours.Flush();
}
