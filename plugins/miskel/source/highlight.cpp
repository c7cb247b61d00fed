// The highlight: the hovered point and, during a drag, the path to the target, drawn on the mesh
// the view shows for the object (its subdivision edit object, its deformed points, or itself).
#include "mktool.h"

namespace {

// Draw parameters the highlight changes and puts back.
constexpr LONG kSavedParams[] = {1000, 1002, 2};
constexpr LONG kParamXray = 2;
// The view's draw-state operations of the two passes, and the handle type.
constexpr LONG kDrawOption = 4;
constexpr LONG kDrawOption2 = 128;
constexpr LONG kHandleType = 2;
// Edit-state bits (cage, deformed) and the display-filter bit of subdivision surfaces.
constexpr LONG kEditCage = 1;
constexpr LONG kEditDeformed = 2;
constexpr LONG kFilterSubdivision = 0x40000;

LONG PointCount(const BaseObject* op) {
  return op && op->IsInstanceOf(Opoint) ? static_cast<const PointObject*>(op)->GetPointCount() : 0;
}
LONG PolygonCount(const BaseObject* op) {
  return op && op->GetType() == Opolygon ? static_cast<const PolygonObject*>(op)->GetPolygonCount() : 0;
}

// The mesh the view shows in o's place; NULL when o's deform cache no longer matches o, so no
// point index of o can be placed on it.
BaseObject* ShownMesh(BaseDraw* bd, BaseObject* o) {
  BaseObject* d = nullptr;
  const LONG editState = bd->GetEditState();
  if ((editState & kEditCage) && (bd->GetDisplayFilter() & kFilterSubdivision)) {
    BaseObject* sds = nullptr;
    BaseObject* e = o->GetEditObject(&sds, 1);
    if (e && PointCount(e) > 0 && PolygonCount(e) > 0 && (!sds || SDSObject::GetDivision(sds, o) >= 1)) d = e;
  }
  BaseObject* deformed = o->GetDeformCache();
  if (!d && (editState & kEditDeformed) && deformed) d = deformed;
  if (d && deformed && (PointCount(deformed) != PointCount(o) || PolygonCount(deformed) != PolygonCount(o)))
    return nullptr;
  return d ? d : o;
}

}  // namespace

void DrawPathEnds(BaseDraw* bd, BaseObject* object, LONG a, LONG b, LONG type) {
  const LONG n = PointCount(object);
  if (n == 0) return;
  const Vector* points = static_cast<const PointObject*>(object)->GetPointR();
  const bool hasA = a >= 0 && a < n, hasB = b >= 0 && b < n;
  if (hasA) bd->DrawHandle(points[a], type, 0);
  if (hasB) bd->DrawHandle(points[b], type, 0);
  if (hasA && hasB) bd->DrawLine(points[a], points[b], 0);
}

LONG MkToolData::Draw(BaseDocument* doc, BaseContainer&, BaseDraw* bd, BaseDrawHelp*, BaseThread*, LONG flags) {
  if (!(flags & 2) || !Cache() || !bd) return 0;
  BaseObject* o = static_cast<BaseObject*>(link->GetLink(doc, Opolygon));
  if (!o || o->GetType() != Opolygon || o != hovered.object) return 0;
  if (hovered.index < 0 || hovered.index >= PointCount(o)) return 0;
  BaseObject* d = ShownMesh(bd, o);
  if (!d) return 0;

  GeData saved[3];
  for (int i = 0; i < 3; ++i) saved[i] = bd->GetDrawParam(kSavedParams[i]);
  bd->SetPen(GetViewColor(VIEWCOLOR_HIGHLIGHT));
  bd->SetDrawOption(kDrawOption);
  bd->SetMatrix_Matrix(o, o->GetMg());
  DrawPathEnds(bd, d, hovered.index, target.index, kHandleType);
  bd->SetDrawParam(kParamXray, GeData(LONG(1)));
  bd->SetDrawOption2(kDrawOption2);
  DrawPathEnds(bd, d, hovered.index, target.index, kHandleType);
  for (int i = 0; i < 3; ++i) bd->SetDrawParam(kSavedParams[i], saved[i]);
  return 4;
}
