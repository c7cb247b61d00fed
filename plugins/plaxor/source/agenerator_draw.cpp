// The generator's drawing of its UV layout and region border, and the nine handles that move and
// resize the region.
#include "agenerator.h"
#include "plaxorids.h"

namespace {

// The pass numbers Draw compares drawpass with: the object pass draws the layout, the handle pass
// the border and handles.
constexpr LONG kDrawPassObject = 0;
constexpr LONG kDrawPassHandles = 2;
constexpr LONG kQualifierCtrl = 2;
constexpr LONG kHandleCount = 9;
constexpr LONG kCentreHandle = 4;
constexpr LONG kHandleMarker = 2;  // Handle3D type: the largest but one square

// The region parameters (3100, 3200, 3300, 3400) with the defaults the handles read them with.
struct HandleRegion {
  Real w, h, ox, oy;
  explicit HandleRegion(const BaseContainer* bc)
      : w(bc->GetReal(AGEN_WIDTH, 1.0f)), h(bc->GetReal(AGEN_HEIGHT, 1.0f)), ox(bc->GetReal(AGEN_CENTERX, 0.0f)),
        oy(bc->GetReal(AGEN_CENTERY, 0.0f)) {}
  // Handle i in the layout plane.
  Vector Position(LONG i) const {
    // With w=2, h=4, ox=1, oy=0, handle 7 (axis 1,1) sits at (2, 2, 0) and handle 4 at the centre
    // (1, 0, 0).
    const Vector a = AGenerator::GetAxis(i);
    return Vector(ox + 0.5f * w * a.x, oy + 0.5f * h * a.y, 0);
  }
};

}  // namespace

// Indices 0 to 3 are the edge midpoints at -x, +y, +x and -y, 4 is the centre, and 5 to 8 are the
// corners; any other index gets the zero axis.
Vector AGenerator::GetAxis(LONG i) {
  static const Vector kAxes[kHandleCount] = {Vector(-1, 0, 0), Vector(0, 1, 0),   Vector(1, 0, 0),
                                             Vector(0, -1, 0), Vector(0, 0, 0),   Vector(-1, -1, 0),
                                             Vector(1, -1, 0), Vector(1, 1, 0),   Vector(-1, 1, 0)};
  return i >= 0 && i < kHandleCount ? kAxes[i] : Vector(0, 0, 0);
}

// The border and UV wires are drawn in the object pass only when the draw switch is on; the handle
// pass always draws the border in the handle colour, with the handles drawn after it.
LONG AGenerator::Draw(BaseObject* op, LONG drawpass, BaseDraw* bd, BaseDrawHelp* bh) {
  GePrint("drawpass = " + LongToString(drawpass));
  const BaseContainer* bc = op->GetDataInstance();
  if (drawpass == kDrawPassObject) {
    if (bc->GetBool(AGEN_DRAWUV, TRUE)) {
      bd->SetPen(bc->GetVector(AGEN_DRAWCOLOR, Vector(0, 0, 0)));
      bd->SetDrawOption(0x7FFFFFFF);
      DrawUvBorder(op, bd, bh);
      DrawUv(op, bd, bh);
    }
  } else if (drawpass == kDrawPassHandles) {
    bd->SetPen(GetViewColor(VIEWCOLOR_HANDLES));
    DrawUvBorder(op, bd, bh);
    DrawHandles(op, bd, bh);
  }
  return TRUE;
}

// With tiling on, ext=2 runs each line past the corners: for a region x 0..2, y 0..1 the
// horizontal lines span x -1..3 and the vertical ones y -0.5..1.5; with ext=1 they close a plain
// rectangle.
void AGenerator::DrawUvBorder(BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh) {
  bd->SetMatrix_Matrix(op, bh->GetMg());
  bd->SetDrawOption(2);
  const Real ext = op->GetDataInstance()->GetBool(AGEN_TILE, FALSE) ? 2.0f : 1.0f;
  const LayoutRect& r = trafo_.region;
  const Real cx = (r.xmin + r.xmax) * 0.5f, cy = (r.ymin + r.ymax) * 0.5f;
  const Real hx = (r.xmax - r.xmin) * 0.5f, hy = (r.ymax - r.ymin) * 0.5f;
  bd->DrawLine(Vector(cx + ext * hx, cy - hy, 0), Vector(cx - ext * hx, cy - hy, 0), 0);
  bd->DrawLine(Vector(cx + ext * hx, cy + hy, 0), Vector(cx - ext * hx, cy + hy, 0), 0);
  bd->DrawLine(Vector(cx - hx, cy + ext * hy, 0), Vector(cx - hx, cy - ext * hy, 0), 0);
  bd->DrawLine(Vector(cx + hx, cy + ext * hy, 0), Vector(cx + hx, cy - ext * hy, 0), 0);
}

void AGenerator::DrawUv(BaseObject*, BaseDraw* bd, BaseDrawHelp* bh) {
  if (!cache_) return;
  const Matrix m = bh->GetMg();
  Matrix uvToWorld;
  // A layout point (u, v) goes to offset + u*a + v*b in the object's x/y plane, then through the
  // global matrix.
  uvToWorld.v1 = trafo_.a.x * m.v1 + trafo_.a.y * m.v2;
  uvToWorld.v2 = trafo_.b.x * m.v1 + trafo_.b.y * m.v2;
  uvToWorld.v3 = m.v3;
  uvToWorld.off = m.off + trafo_.offset.x * m.v1 + trafo_.offset.y * m.v2;
  bd->SetMatrix_Matrix(nullptr, uvToWorld);
  BaseDocument* doc = bd->GetDocument();
  for (CachedMapper* entry = cache_; entry; entry = entry->next) {
    MapperInfo* info = nullptr;
    // A failed check does not skip the entry; it is drawn from whatever info points at.
    if (!entry->CheckAndGetMapperInfo(doc, info))
      GeDebugOut("Plaxor: Warning cached links don't point to a valid object during drawing");
    DrawObjectSingle(info, bd, bh);
  }
}

void AGenerator::DrawObjectSingle(MapperInfo* info, BaseDraw* bd, BaseDrawHelp*) {
  if (!info || !info->triangles || !info->uv) return;
  auto corner = [&](LONG k, int c) {
    const Vec2f& t = info->uv[4 * k + c];
    return Vector(t.x, t.y, 0);
  };
  auto draw = [&](LONG k) {
    // Bits 1, 2, 4 and 8 hide edges 0-1, 1-2, 2-3 and 3-0, and a triangle's edge 2-0 uses bit 8:
    // flags 5 leave a quad only edges 1-2 and 3-0.
    const UCHAR e = info->ngonEdges ? info->ngonEdges[k] : 0;
    if (!(e & 1)) bd->DrawLine(corner(k, 0), corner(k, 1), 0);
    if (!(e & 2)) bd->DrawLine(corner(k, 1), corner(k, 2), 0);
    if (info->triangles[k]) {
      if (!(e & 8)) bd->DrawLine(corner(k, 2), corner(k, 0), 0);
      return;
    }
    if (!(e & 4)) bd->DrawLine(corner(k, 2), corner(k, 3), 0);
    if (!(e & 8)) bd->DrawLine(corner(k, 3), corner(k, 0), 0);
  };
  ForEachUsedPolygon(*info, draw);
}

void AGenerator::DrawHandles(BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh) {
  const BaseContainer* bc = op->GetDataInstance();
  if (GetMapperInputUseUvObject(op, bc, op->GetDocument())) return;
  const Matrix m = bh->GetMg();
  const HandleRegion region(bc);
  const LONG highlighted = op->GetHighlightHandle(bd);
  for (LONG i = 0; i < kHandleCount; ++i) {
    bd->SetPen(GetViewColor(i == highlighted ? VIEWCOLOR_HIGHLIGHT : VIEWCOLOR_ACTIVE));
    bd->Handle3D(m * region.Position(i), kHandleMarker);
  }
}

LONG AGenerator::DetectHandle(BaseObject* op, BaseDraw* bd, LONG x, LONG y, LONG qualifier) {
  const BaseContainer* bc = op->GetDataInstance();
  // The first handle in range wins: with zero width, handles 0, 4 and 2 share the centre and 0 is
  // returned.
  if ((qualifier & kQualifierCtrl) || GetMapperInputUseUvObject(op, bc, op->GetDocument())) return -1;
  const Matrix m = op->GetMg();
  const HandleRegion region(bc);
  for (LONG i = 0; i < kHandleCount; ++i)
    if (bd->PointInRange(m * region.Position(i), x, y)) return i;
  return -1;
}

Bool AGenerator::MoveHandle(BaseObject* op, BaseObject* undo, const Matrix& tm, LONG hit, LONG) {
  BaseContainer* bc = op->GetDataInstance();
  const Bool keep = bc->GetBool(AGEN_KEEPRATIO, FALSE);
  // tm.off is applied to the undo object's values, not to those already written.
  HandleRegion r(undo->GetDataInstance());
  const Vector axis = GetAxis(hit);
  const Real dx = tm.off.x, dy = tm.off.y;
  // gx and gy are the width and height growth: with the ratio switch off, dragging handle 2 by
  // dx=0.4 gives gx=0.4, so hw grows by 0.2 and ox moves 0.2, and the -x edge stays put.
  Real gx = dx * axis.x, gy = dy * axis.y;
  if (keep) {
    // The growths are made equal: a corner drag with gx=0.4 and gy=0.2 grows both sizes by 0.3.
    if (axis.x != 0 && axis.y != 0) gx = gy = (gx + gy) / 2;
    else if (axis.x != 0) gy = gx;
    else gx = gy;
  }
  Real hw = r.w / 2, hh = r.h / 2;
  // The half sizes never drop below the smallest size.
  if (double(gx) < -2.0 * double(hw - MIN_SCALE)) gx = -2 * (hw - MIN_SCALE);
  if (double(gy) < -2.0 * double(hh - MIN_SCALE)) gy = -2 * (hh - MIN_SCALE);
  if (hit == kCentreHandle) {
    r.ox += dx;
    r.oy += dy;
  } else {
    hw += gx / 2;
    hh += gy / 2;
    r.ox += gx * axis.x / 2;
    r.oy += gy * axis.y / 2;
  }
  bc->SetReal(AGEN_WIDTH, 2 * hw);
  bc->SetReal(AGEN_HEIGHT, 2 * hh);
  bc->SetReal(AGEN_CENTERX, r.ox);
  bc->SetReal(AGEN_CENTERY, r.oy);
  return TRUE;
}
