/*
 * Deforms line objects by noise. ModifyObject reads a TrovaneSettings, works out the
 * deformer-space transform and the noise time, and passes each segment's points to
 * DisplaceSegment. DisplaceSegment carries a frame along the segment with FrameFromDirection and
 * CarryFrame. It pushes each point in the plane of the frame's first two axes by signed noise
 * times weight, profile and amplitude, winding one turn per turnLength of arc. CheckDirty keeps
 * the last seen time in the container, and the preview is drawn from the same Sample.
 */
#include "trovane.h"

#include <cmath>

#include "myc4dtools.h"
#include "orvel_entry.h"
#include "previewbutton.h"
#include "vertexweights.h"

namespace {

// Positions reach the noise ten times finer than the scale gives them.
constexpr Real kFrequency = 10.0f;

// Only these two switches make the result follow the document time; a fixed time offset alone
// needs no rebuild.
Bool UsesTime(const BaseContainer& bc) { return bc.GetBool(TROVANE_ANIMATE) || bc.GetBool(TROVANE_USE_VELOCITY); }

// Displaces the points of one segment, first .. first + count - 1 (count >= 1).
void DisplaceSegment(const TrovaneSettings& s, const Matrix& toDeformer, Real T, Real time, Vector* p,
                     LONG first, LONG count, const Real* weights, BaseThread* thread) {
  // Total polyline length, used to normalise the arc for the profile; points at x = 0, 3 and 7
  // give 7.
  Real length = 0;
  for (LONG i = first + 1; i < first + count; ++i) length += Len(p[i] - p[i - 1]);
  Matrix frame;
  Real arc = 0;
  Vector prev = p[first];
  const LONG last = first + count - 1;
  for (LONG i = first; i <= last; ++i) {
    // Polled every 128 points; returning leaves the rest of this segment unmoved, while points
    // already moved stay moved.
    if (thread && i % 128 == 0 && thread->TestBreak()) return;
    Real step = 0;
    // The first point builds the frame from its outgoing edge, inner points turn it through their
    // bend and add the incoming edge to the arc, and the last point only adds its incoming edge.
    if (count > 1 && i == first) frame = FrameFromDirection(p[i + 1] - prev);
    else if (i > first && i < last) step = CarryFrame(frame, prev, p[i], p[i + 1]);
    else if (count > 1 && i == last) step = Len(p[i] - prev);
    arc += step;
    // prev is taken before p[i] moves below, so arc and frame follow the undisplaced line.
    prev = p[i];

    const Vector q = toDeformer * p[i];
    Vector at = q + s.offset;
    // Subtracting velocity times time drags the pattern along: (200, 0, 0) at 1 s samples at x -
    // 200.
    if (s.useVelocity) at -= s.velocity * T;
    // Maps a sample in [0, 1] to [-1, 1], so 0.25 gives -0.5; the type without noise always gives
    // 1.
    const Real n = (s.Sample(at / s.scale, time) - 0.5f) * 2.0f;
    Real w = weights ? weights[i] : 1.0f;
    // With the profile Init stores, the weight rises from 0 to 1 over the first tenth of the
    // length and falls back to 0 at the end.
    if (s.useProfile && s.profile && length > 0) w *= s.profile->GetPoint(arc / length).y;
    // With turnLength 200, an arc of 50 gives a quarter turn, along the frame's second axis.
    const double angle = 2 * piL / s.turnLength * arc;
    const Vector direction = frame.v1 * Real(std::cos(angle)) + frame.v2 * Real(std::sin(angle));
    p[i] += direction * (w * n * s.amplitude);
  }
}

}  // namespace

// Defaults match those Init writes; the fBm table is filled only for the type that reads it.
TrovaneSettings::TrovaneSettings(const BaseContainer& bc) {
  amplitude = bc.GetReal(TROVANE_AMPLITUDE, 10.0f);
  type = bc.GetLong(TROVANE_NOISE_TYPE, TROVANE_NOISE_NOISE);
  animate = bc.GetBool(TROVANE_ANIMATE);
  useVelocity = bc.GetBool(TROVANE_USE_VELOCITY);
  useProfile = bc.GetBool(TROVANE_USE_PROFILE);
  velocity = bc.GetVector(TROVANE_VELOCITY, Vector(200, 0, 0));
  offset = bc.GetVector(TROVANE_OFFSET);
  speed = bc.GetReal(TROVANE_SPEED, 1.0f);
  scale = bc.GetReal(TROVANE_SCALE, 1.0f);
  timeOffset = bc.GetReal(TROVANE_TIME_OFFSET, 0.0f);
  turnLength = bc.GetReal(TROVANE_TURN_LENGTH, 200.0f);
  profile = static_cast<const SplineData*>(bc.GetCustomDataType(TROVANE_PROFILE, CUSTOMDATATYPE_SPLINE));
  if (type == TROVANE_NOISE_FBM) InitFbm(fbm, kTrovaneFbmOctaves, 2.0f, 0.5f);
}

// Positions are scaled by kFrequency for every type; only the fBm result is shifted by one and
// halved.
Real TrovaneSettings::Sample(const Vector& p, Real t) const {
  switch (type) {
    case TROVANE_NOISE_NONE: return 1.0f;
    case TROVANE_NOISE_FBM: return (Fbm(fbm, p * kFrequency, t, 3.0f) + 1.0f) * 0.5f;
    case TROVANE_NOISE_TURBULENCE: return Turbulence(p * kFrequency, t, 3.0f, TRUE);
    default: return Noise(p * kFrequency, t);
  }
}

// Pixel (x, y) samples at (x / w, y / h, timeOffset) with time 0; the one-pixel edge is left for
// the white border.
void DrawTrovanePreview(const BaseContainer& bc, BaseBitmap* bm) {
  const TrovaneSettings s(bc);
  const LONG w = bm->GetWidth(), h = bm->GetHeight();
  for (LONG x = 1; x < w - 1; ++x)
    for (LONG y = 1; y < h - 1; ++y) {
      double v = s.Sample(Vector(Real(x) / Real(w), Real(y) / Real(h), s.timeOffset), 0.0f);
      v = v < 0 ? 0 : (v > 1 ? 1 : v);
      // v == v is false only for NaN, which draws black; 0.5 gives grey 127.
      const LONG grey = v == v ? LONG(v * 255) : 0;
      bm->SetPixel(x, y, grey, grey, grey);
    }
  bm->SetPen(255, 255, 255);
  bm->Line(0, 0, w - 1, 0);
  bm->Line(0, 0, 0, h - 1);
  bm->Line(w - 1, 0, w - 1, h - 1);
  bm->Line(0, h - 1, w - 1, h - 1);
}

NodeData* Trovane::Alloc() { return gNew Trovane; }

Bool RegisterTrovane() {
  return RegisterIfNamed(IDS_TROVANE, [](const String& name) {
    return RegisterObjectPlugin(ID_TROVANE, name, OBJECT_MODIFIER, Trovane::Alloc, "Otrovane", "trovane.tif", 0);
  });
}

Bool Trovane::Init(GeListNode* node) {
  BaseContainer* bc = ContainerOf(node);
  if (!bc) return FALSE;
  bc->SetReal(TROVANE_AMPLITUDE, 10.0f);
  bc->SetReal(TROVANE_TURN_LENGTH, 200.0f);
  bc->SetBool(TROVANE_USE_PROFILE, FALSE);
  SplineData profile;
  profile.InsertKnot(0, 0);
  profile.InsertKnot(0.1f, 1);
  profile.InsertKnot(0.9f, 1);
  profile.InsertKnot(1, 0);
  bc->SetData(TROVANE_PROFILE, GeData(CUSTOMDATATYPE_SPLINE, profile));
  bc->SetLong(TROVANE_NOISE_TYPE, TROVANE_NOISE_NOISE);
  bc->SetReal(TROVANE_SCALE, 1.0f);
  bc->SetVector(TROVANE_VELOCITY, Vector(200, 0, 0));
  bc->SetBool(TROVANE_USE_VELOCITY, FALSE);
  bc->SetReal(TROVANE_SPEED, 1.0f);
  bc->SetBool(TROVANE_ANIMATE, FALSE);
  bc->SetReal(TROVANE_TIME_OFFSET, 0.0f);
  bc->SetVector(TROVANE_OFFSET, Vector(0, 0, 0));
  bc->SetTime(TROVANE_LAST_TIME, BaseTime(0.0));
  previewCounter = 1;
  return TRUE;
}

Bool Trovane::Message(GeListNode* node, LONG type, void* data) {
  BaseContainer* bc = ContainerOf(node);
  if (type == MSG_MENUPREPARE) {
    if (BaseObject* op = dynamic_cast<BaseObject*>(node)) op->SetDeformMode(TRUE);
  }
  PreviewMessage(type, data, bc, TROVANE_PREVIEW, kTrovanePreviewSize, kTrovanePreviewSize, DrawTrovanePreview);
  return ObjectData::Message(node, type, data);
}

Bool Trovane::GetDParameter(GeListNode* node, const DescID& id, GeData& t_data, LONG& flags) {
  PreviewGet(node, id, t_data, flags, previewCounter, TROVANE_PREVIEW, id[0].id == TROVANE_NOISE_TYPE);
  return ObjectData::GetDParameter(node, id, t_data, flags);
}

Bool Trovane::SetDParameter(GeListNode* node, const DescID& id, const GeData& t_data, LONG& flags) {
  PreviewSet(id, flags, TROVANE_PREVIEW);
  return ObjectData::SetDParameter(node, id, t_data, flags);
}

Bool Trovane::GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                           const BaseContainer* itemdesc) {
  const BaseContainer* bc = ContainerOf(node);
  if (!bc) return ObjectData::GetDEnabling(node, id, t_data, flags, itemdesc);
  switch (id[0].id) {
    case TROVANE_PROFILE: return bc->GetBool(TROVANE_USE_PROFILE);
    case TROVANE_VELOCITY:
      if (!bc->GetBool(TROVANE_USE_VELOCITY)) return FALSE;
      break;
    case TROVANE_SPEED:
      if (!bc->GetBool(TROVANE_ANIMATE)) return FALSE;
      break;
    case TROVANE_SCALE:
    case TROVANE_ANIMATE:
    case TROVANE_PREVIEW:
    case TROVANE_USE_VELOCITY: break;
    default: return ObjectData::GetDEnabling(node, id, t_data, flags, itemdesc);
  }
  // Velocity and speed first need their own switches; then these and the other listed parameters
  // are disabled for the type without noise, whose constant sample ignores position and time.
  if (bc->GetLong(TROVANE_NOISE_TYPE, TROVANE_NOISE_NOISE) == TROVANE_NOISE_NONE) return FALSE;
  return ObjectData::GetDEnabling(node, id, t_data, flags, itemdesc);
}

void Trovane::GetDimension(BaseObject*, Vector* mp, Vector* rad) {
  if (mp) *mp = Vector(0, 0, 0);
  if (rad) *rad = Vector(0, 0, 0);
}

Bool Trovane::ModifyObject(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& op_mg,
                           const Matrix& mod_mg, Real, LONG, BaseThread* thread) {
  const BaseContainer* bc = mod ? mod->GetDataInstance() : nullptr;
  if (!bc || !op || op->GetType() != Oline) return TRUE;
  const TrovaneSettings s(*bc);
  // Written as "not above 0" so that a scale or turn length without a number leaves the line too.
  if (!(s.scale > 0) || !(s.turnLength > 0)) return TRUE;
  const Real T = doc ? Real(doc->GetTime().Get()) : 0.0f;
  const LONG n = op->GetTagDataCount(Tpoint);
  Vector* p = n > 0 ? static_cast<Vector*>(op->GetTagDataW(Tpoint)) : nullptr;
  if (!p) return TRUE;
  const Segment* seg = static_cast<const Segment*>(op->GetTagDataR(Tsegment));
  const LONG scnt = op->GetTagDataCount(Tsegment);
  Real* weights = nullptr;
  if (!DeformerWeights(static_cast<PointObject*>(op), mod, &weights)) return FALSE;

  // !op_mg * mod_mg takes deformer space into the line's space; its inverse takes the line's
  // points into deformer space.
  const Matrix toDeformer = !(!op_mg * mod_mg);
  // Speed 2 and time offset 0.5 at 1 s give 3 when animated and 1 otherwise.
  const Real time = s.animate ? s.speed * (s.timeOffset + T) : s.speed * s.timeOffset;
  LONG first = 0;
  // first is the current segment's start; the walk ends with the segments or once all n points are
  // handed out.
  for (LONG k = 0; seg && k < scnt && first < n; ++k) {
    // Counts that run past the points are cut at the last point.
    LONG count = seg[k].cnt;
    // With 10 points and counts 4 and 8, the second segment is cut to 6.
    if (count > n - first) count = n - first;
    if (count < 1) continue;
    DisplaceSegment(s, toDeformer, T, time, p, first, count, weights, thread);
    first += count;
  }
  GeFree(weights);
  op->Message(MSG_UPDATE);
  return TRUE;
}

// Marks the object dirty once per change of document time, only when the settings use time, so
// ModifyObject runs again.
void Trovane::CheckDirty(BaseObject* op, BaseDocument* doc) {
  BaseContainer* bc = op ? op->GetDataInstance() : nullptr;
  if (!bc || !doc || !UsesTime(*bc)) return;
  const BaseTime now = doc->GetTime();
  if (now == bc->GetTime(TROVANE_LAST_TIME)) return;
  bc->SetTime(TROVANE_LAST_TIME, now);
  op->SetDirty(DIRTY_DATA);
}
