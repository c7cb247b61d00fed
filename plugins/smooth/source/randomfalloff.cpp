/*
 * Runs the cone falloff for the host. Init writes missing defaults and calls InitFalloff, which
 * feeds the container's values into the outer and inner ConeData; their Update rebuilds only on
 * change. Sample maps a point to (radial distance, height) and calls SampleCones through MySample,
 * averaging five neighbours when blur is set. GetHandle computes the eight handles from the
 * container and SetHandle writes them back, both through IdsOf. Draw hands each cone to
 * ConeData::Draw with its colour.
 */
#include "randomfalloff.h"

#include <algorithm>
#include <cmath>

#include "orvel_entry.h"

NodeData* RandomFalloff::Alloc() { return gNew RandomFalloff; }

Bool RegisterRandomFalloff() {
  return RegisterIfNamed(IDS_CONE_FALLOFF, [](const String& name) {
    return RegisterFalloffPlugin(ID_CONE_FALLOFF, name, 0, RandomFalloff::Alloc, "ofalloff_cone");
  });
}

Bool RandomFalloff::Init(FalloffDataData& data, BaseContainer* bc) {
  if (!bc) return FALSE;
  static const struct { LONG id; Real value; } kDefaults[] = {
      {CONEFALLOFF_OUTER_DISTA, 1.0f},   {CONEFALLOFF_OUTER_HEIGHTB, 1.0f},
      {CONEFALLOFF_OUTER_RADIUSA, 0.5f}, {CONEFALLOFF_OUTER_RADIUSB, 0.25f},
      {CONEFALLOFF_INNER_DISTA, 0.5f},   {CONEFALLOFF_INNER_HEIGHTB, 0.5f},
      {CONEFALLOFF_INNER_RADIUSA, 0.25f}, {CONEFALLOFF_INNER_RADIUSB, 0.125f}};
  for (const auto& d : kDefaults)
    if (!bc->GetDataPointer(d.id)) bc->SetReal(d.id, d.value);
  return InitFalloff(bc, data);
}

Bool RandomFalloff::InitFalloff(BaseContainer* bc, FalloffDataData&) {
  if (!bc) return FALSE;
  // The Update answers are not needed: a cone whose values are unchanged keeps its outlines.
  outerCone.Update(bc->GetReal(CONEFALLOFF_OUTER_DISTA, 1.0f), bc->GetReal(CONEFALLOFF_OUTER_HEIGHTB, 1.0f),
                   bc->GetReal(CONEFALLOFF_OUTER_RADIUSA, 0.5f), bc->GetReal(CONEFALLOFF_OUTER_RADIUSB, 0.5f));
  innerCone.Update(bc->GetReal(CONEFALLOFF_INNER_DISTA, 1.0f), bc->GetReal(CONEFALLOFF_INNER_HEIGHTB, 1.0f),
                   bc->GetReal(CONEFALLOFF_INNER_RADIUSA, 0.5f), bc->GetReal(CONEFALLOFF_INNER_RADIUSB, 0.5f));
  blur = bc->GetReal(CONEFALLOFF_BLUR, 0.0f);
  return TRUE;
}

Bool RandomFalloff::CopyTo(NodeData* dest, GeListNode* snode, GeListNode* dnode, LONG flags, AliasTrans* trn) {
  RandomFalloff* d = dynamic_cast<RandomFalloff*>(dest);
  if (!d) return FALSE;
  // CopyFrom is used because ConeData forbids copying, since its large pointer refers into the
  // record itself.
  d->outerCone.CopyFrom(outerCone);
  d->innerCone.CopyFrom(innerCone);
  d->blur = blur;
  return FalloffData::CopyTo(dest, snode, dnode, flags, trn);
}

float RandomFalloff::MySample(const Vec2f& q, const FalloffDataData&) const {
  return SampleCones(outerCone, innerCone, q);
}

void RandomFalloff::Sample(const Vector& p, const FalloffDataData& data, Real* res) {
  if (!res) return;
  float r = std::sqrt(p.x * p.x + p.y * p.y);
  if (double(r) < 0.001) r = 0.001f;  // the axis itself has no direction to the side
  const float z = p.z;
  if (blur < 1e-6f) {
    *res = MySample(Vec2f(r, z), data);
    return;
  }
  // The inward sample keeps off the axis as well: on it the ray from the axis has no direction.
  const float inward = std::max(0.001f, std::fabs(r - blur));
  // The five points lie one blur away above, outward, inward and below q, plus q itself, each
  // counting 0.2; example r = 2, z = 0, blur = 0.5: (2, 0.5), (2.5, 0), (1.5, 0), (2, -0.5), (2,
  // 0).
  const Vec2f at[5] = {Vec2f(r, z + blur), Vec2f(r + blur, z), Vec2f(inward, z), Vec2f(r, z - blur), Vec2f(r, z)};
  float sum = 0;
  for (const Vec2f& q : at) {
    float v = MySample(q, data);
    // With clamp each value is held to [0, 1]; without it only negatives are dropped, so values
    // above 1 still add to the sum.
    if (data.clamp) v = std::min(1.0f, std::max(0.0f, v));
    else if (v <= 0) v = 0;
    sum += v;
  }
  *res = sum * 0.2f;
}

namespace {

struct Frame {
  float sx, sy, sz;
};

Frame FrameOf(const FalloffDataData& data) {
  return Frame{data.scale * data.size.x, data.scale * data.size.y, data.scale * data.size.z};
}

bool Usable(float v) { return v != 0 && std::isfinite(v); }

// Handle i's radius and end parameters: ids of (radius, A distance or B height) and whether it
// is an end-B handle.
struct HandleIds {
  LONG radius, height;
  bool endB;
};

// i >= 4 selects the inner cone and odd i selects end B; bit 2 is used by GetHandle for the y-axis
// handle. The id arithmetic relies on each cone's ids following DISTA as DISTA, HEIGHTB, RADIUSA,
// RADIUSB; example i = 5 gives radius INNER_DISTA + 3 and height INNER_DISTA + 1.
HandleIds IdsOf(LONG i) {
  const bool inner = i >= 4;
  const bool endB = (i & 1) != 0;
  const LONG base = inner ? CONEFALLOFF_INNER_DISTA : CONEFALLOFF_OUTER_DISTA;
  return HandleIds{base + 2 + (endB ? 1 : 0), base + (endB ? 1 : 0), endB};
}

}  // namespace

LONG RandomFalloff::GetHandleCount(BaseContainer*, const FalloffDataData&) { return 8; }

Vector RandomFalloff::GetHandle(BaseContainer* bc, LONG i, const FalloffDataData& data) {
  if (!bc || i < 0 || i > 7) return Vector();
  const Frame f = FrameOf(data);
  const HandleIds ids = IdsOf(i);
  const float r = bc->GetReal(ids.radius, 0.0f), h = bc->GetReal(ids.height, 0.0f);
  // End A sits at -distA on the z axis and end B at +heightB, both scaled by the frame's z factor.
  const float z = ids.endB ? f.sz * h : -f.sz * h;
  // Handles 2, 3, 6 and 7 show the same radius on the y axis, the others on the x axis.
  return (i & 2) ? Vector(0, f.sy * r, z) : Vector(f.sx * r, 0, z);
}

void RandomFalloff::SetHandle(BaseContainer* bc, LONG i, Vector p, const FalloffDataData& data) {
  const Frame f = FrameOf(data);
  if (!bc || i < 0 || i > 7 || !Usable(f.sx) || !Usable(f.sy) || !Usable(f.sz)) return;
  // Every end takes its radius and height from its x-axis handle (0, 1, 4, 5), except the end
  // that handle i moves.
  static const LONG kXHandles[4] = {0, 1, 4, 5};
  // Radii are converted back to parameter units at once; heights stay scaled until they are
  // written.
  float radius[4], height[4];
  for (int e = 0; e < 4; ++e) {
    const Vector h = GetHandle(bc, kXHandles[e], data);
    radius[e] = h.x / f.sx;
    height[e] = h.z;
  }
  // moved indexes kXHandles; example i = 6 gives 2 + 0 = 2, the inner end A, whose radius then
  // comes from p.y / sy because bit 2 is set.
  const int moved = (i >= 4 ? 2 : 0) + (i & 1);
  radius[moved] = (i & 2) ? p.y / f.sy : p.x / f.sx;
  height[moved] = p.z;
  for (int e = 0; e < 4; ++e) {
    const HandleIds ids = IdsOf(kXHandles[e]);
    // Radii are held at 0.001 or more, the floor ConeData::Update applies as well, and distances
    // at 0 or more.
    bc->SetReal(ids.radius, std::max(0.001f, radius[e]));
    const float v = ids.endB ? height[e] / f.sz : -height[e] / f.sz;
    bc->SetReal(ids.height, std::max(0.0f, v));
  }
}

Bool RandomFalloff::Draw(const FalloffDataData& data, LONG, BaseDraw* bd, BaseDrawHelp* bh) {
  if (!bd || !bh) return TRUE;
  outerCone.Draw(data, bd, bh, Vector(1.0f, 1.0f, 0.0f));
  innerCone.Draw(data, bd, bh, Vector(0.7f, 0.1f, 0.0f));
  return TRUE;
}

void ConeData::Draw(const FalloffDataData& data, BaseDraw* bd, BaseDrawHelp* bh, const Vector& colour) const {
  const Frame f = FrameOf(data);
  // The helper's global matrix has its axes scaled by the frame, so outline coordinates are drawn
  // in parameter units.
  Matrix m = bh->GetMg();
  m.v1 = m.v1 * f.sx;
  m.v2 = m.v2 * f.sy;
  m.v3 = m.v3 * f.sz;
  bd->SetMatrix_Matrix(nullptr, m);
  bd->SetPen(colour);
  // An unbuilt large end is the sphere the cone falls back to, shown as three circles, each built
  // from a different pair of axes.
  if (large && !large->built) {
    const float r = large->radius;
    const Vector c(0, 0, large->centerZ);
    bd->DrawCircle(Matrix(c, Vector(r, 0, 0), Vector(0, r, 0), Vector(0, 0, r)));
    bd->DrawCircle(Matrix(c, Vector(0, r, 0), Vector(0, 0, r), Vector(r, 0, 0)));
    bd->DrawCircle(Matrix(c, Vector(r, 0, 0), Vector(0, 0, r), Vector(0, r, 0)));
    return;
  }
  for (const CircleData& e : ends) {
    if (e.count < 1) continue;
    const bool isLarge = &e == large;
    // The large end's ring is its sphere at the centre height; the small end's ring is its rim at
    // the tangent point.
    const float r = isLarge ? e.radius : e.tangentR;
    const Vector c(0, 0, isLarge ? e.centerZ : e.tangentZ);
    bd->DrawCircle(Matrix(c, Vector(r, 0, 0), Vector(0, r, 0), Vector(0, 0, r)));
  }
  // The profile points have y = 0; swapping and negating the first two axes redraws the same
  // profile in four directions around the z axis.
  const Vector a1 = m.v1, a2 = m.v2;
  const Vector axes[4][2] = {{a1, a2}, {a2, a1}, {-a1, -a2}, {-a2, a1}};
  for (const auto& ax : axes) {
    Matrix pm = m;
    pm.v1 = ax[0];
    pm.v2 = ax[1];
    bd->SetMatrix_Matrix(nullptr, pm);
    for (const CircleData& e : ends) {
      if (e.count < 1) continue;
      bd->LineStripBegin();
      for (LONG k = 0; k < e.count; ++k) bd->LineStrip(e.pts[k], colour, 0);
      bd->LineStripEnd();
    }
    // pts[0] of each end is its tangent point, so this line is the straight side between the two
    // arcs.
    if (ends[0].count > 0 && ends[1].count > 0) bd->DrawLine(ends[0].pts[0], ends[1].pts[0], 0);
  }
}
