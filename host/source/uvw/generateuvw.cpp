// UVs from a texture tag's projection (flat projection only).
#include "c4d_scene_uvw.h"

UVWTag* GenerateUVW(BaseObject* op, const Matrix& opmg, TextureTag* tp, const Matrix& texopmg, BaseView* view) {
  (void)view;
  if (!op || !tp || !op->IsInstanceOf(Opolygon)) return nullptr;
  if (tp->GetDataInstance()->GetLong(TEXTURETAG_PROJECTION) != TEXTURETAG_PROJECTION_FLAT) return nullptr;
  const PolygonObject* poly = static_cast<const PolygonObject*>(op);
  const LONG pcnt = poly->GetPointCount(), vcnt = poly->GetPolygonCount();
  const Vector* points = poly->GetPointR();
  const CPolygon* polys = poly->GetPolygonR();
  for (LONG i = 0; i < vcnt; ++i)
    for (LONG k = 0; k < 4; ++k)
      if (polys[i][k] < 0 || polys[i][k] >= pcnt) return nullptr;

  UVWTag* uvw = UVWTag::Alloc(vcnt);
  if (!uvw) return nullptr;
  // In double precision, so that a flat mesh converted to UVs and back keeps its values.
  const LMatrix toTexture = !(LMatrix(texopmg) * LMatrix(tp->GetMl()));
  const LMatrix world(opmg);
  auto project = [&](LONG point) {
    const LVector q = toTexture * (world * LVector(points[point]));
    return Vector(Real((q.x + 1.0) * 0.5), Real((1.0 - q.y) * 0.5), 0);
  };
  UVWStruct* out = static_cast<UVWStruct*>(uvw->GetDataAddressW());
  for (LONG i = 0; i < vcnt; ++i)
    out[i] = UVWStruct(project(polys[i].a), project(polys[i].b), project(polys[i].c), project(polys[i].d));
  return uvw;
}
