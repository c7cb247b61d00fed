/*
 * Implements the point noise deformer on the host's object-plugin hooks. Init writes the defaults,
 * and Message and SetHandle keep the inner radius within [0, outer]. ModifyObject gathers the
 * parameters into a DisplaceSettings, prepares weights, normals and noise in that order, and hands
 * them to DisplacePoints. CheckDirty marks the object dirty on time changes while the noise moves
 * or animates. The panel preview uses the same noise setup through PrepareFraskinNoise, and
 * previewCounter is shared by the parameter hooks.
 */
#include "fraskin.h"

#include <cmath>

#include "c4d_description.h"
#include "myc4dtools.h"
#include "orvel_entry.h"
#include "previewbutton.h"
#include "vertexweights.h"

namespace {

// Handle markers of the radius handles (the host's largest square).
constexpr LONG kHandleType = 3;

LONG NoiseType(const BaseContainer& bc) { return bc.GetLong(FRASKIN_NOISE_TYPE, NOISE_OCTAVES); }

// The velocity counts only when its squared length exceeds 1e-18, so a zero velocity makes the
// sample position independent of time.
Bool Moving(const BaseContainer& bc) {
  return SqrLen(bc.GetVector(FRASKIN_VELOCITY, Vector(200, 0, 0))) > 1e-18;
}

Bool Animated(const BaseContainer& bc) { return bc.GetReal(FRASKIN_SPEED, 1.0f) > 1e-18; }

// Parameters that change the preview image: type, scale, time offset, offset, and every id in
// 6000–6999 (octaves 6007 up to seed 6013).
Bool PreviewRelevant(LONG id) {
  return id == FRASKIN_NOISE_TYPE || id == FRASKIN_NOISE_SCALE || id == FRASKIN_TIME_OFFSET || id == FRASKIN_OFFSET ||
         (id >= 6000 && id <= 6999);
}

// Frees the noise when the scope ends, whichever return is taken.
struct NoiseOwner {
  FraskinNoise n;
  ~NoiseOwner() { C4DNoise::Free(n.noise); }
};

}  // namespace

NodeData* Fraskin::Alloc() { return gNew Fraskin; }

Bool RegisterFraskin() {
  return RegisterIfNamed(IDS_FRASKIN, [](const String& name) {
    return RegisterObjectPlugin(ID_FRASKIN, name, OBJECT_MODIFIER, Fraskin::Alloc, "Ofraskin", "noise.tif", 0);
  });
}

Bool PrepareFraskinNoise(const BaseContainer& bc, FraskinNoise* out) {
  FraskinNoise n;
  n.type = bc.GetLong(FRASKIN_NOISE_TYPE, NOISE_OCTAVES);
  n.absolute = bc.GetLong(FRASKIN_ABSOLUTE, 0);
  n.octaves = bc.GetReal(FRASKIN_OCTAVES, 3.0f);
  n.offset = bc.GetReal(FRASKIN_RIDGED_OFFSET, 1.0f);
  n.gain = bc.GetReal(FRASKIN_RIDGED_GAIN, 1.0f);
  // The fBm takes a whole number of octaves: rounded up, tested before it becomes an integer.
  const double whole = std::ceil(double(n.octaves));
  // The negated test also rejects a NaN octave count, since every comparison with NaN is false. It
  // runs before the cast because the cast needs a value in range; for example 2.3 octaves become
  // 3.
  if (!(whole >= 0 && whole <= NOISE_MAX_OCTAVES)) return FALSE;
  n.noise = C4DNoise::Alloc(bc.GetLong(FRASKIN_SEED, 1234567));
  if (!n.noise) return FALSE;
  // On failure the noise is freed here. *out is written only on success, so a FALSE return leaves
  // it untouched.
  if (!n.noise->InitFbm(LONG(whole), bc.GetReal(FRASKIN_LACUNARITY, 2.0f), bc.GetReal(FRASKIN_H, 2.0f))) {
    C4DNoise::Free(n.noise);
    return FALSE;
  }
  *out = n;
  return TRUE;
}

void DrawFraskinPreview(const BaseContainer& bc, BaseBitmap* bm) {
  NoiseOwner noise;
  const LONG w = bm->GetWidth(), h = bm->GetHeight();
  if (w < 1 || h < 1 || !PrepareFraskinNoise(bc, &noise.n)) return;
  // Values are kept so the second pass can stretch them over the range actually found.
  Real* values = static_cast<Real*>(GeAllocNoClear(VLONG(sizeof(Real)) * w * h));
  if (!values) return;
  const Vector offset = bc.GetVector(FRASKIN_OFFSET);
  const Real t = bc.GetReal(FRASKIN_TIME_OFFSET, 0.0f);
  double lo = 9e18, hi = -9e18;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      const Real v = noise.n.Value(Vector(Real(x) + offset.x, Real(y) + offset.y, 0), t);
      values[VLONG(y) * w + x] = v;
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
  // Maps [lo, hi] onto [0, 255]. For example, lo −1 and hi 1 give factor 127.5, so a value of 0
  // becomes 127.5 and then grey 127. Flat noise gives factor 0, which makes every pixel black.
  const double factor = hi > lo ? 255.0 / (hi - lo) : 0.0;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      double g = (values[VLONG(y) * w + x] - lo) * factor;
      // The upper clamp of 255.99 makes the truncation below give at most 255.
      g = g < 0 ? 0 : (g > 255.99 ? 255.99 : g);
      // A value without a number gives black rather than an undefined conversion.
      const LONG grey = g == g ? LONG(g) : 0;
      bm->SetPixel(x, y, grey, grey, grey);
    }
  GeFree(values);
}

Bool Fraskin::Init(GeListNode* node) {
  BaseContainer* bc = ContainerOf(node);
  if (!bc) return FALSE;
  bc->SetReal(FRASKIN_RADIUS_OUTER, 100.0f);
  bc->SetReal(FRASKIN_RADIUS_INNER, 0.0f);
  SplineData curve;
  curve.InsertKnot(0, 0);
  curve.InsertKnot(1, 1);
  bc->SetData(FRASKIN_FALLOFF_CURVE, GeData(CUSTOMDATATYPE_SPLINE, curve));
  bc->SetBool(FRASKIN_USE_FALLOFF, FALSE);
  bc->SetReal(FRASKIN_DISPLACE_MIN, 0.0f);
  bc->SetReal(FRASKIN_DISPLACE_MAX, 20.0f);
  bc->SetLong(FRASKIN_DIRECTION, FRASKIN_DIR_NORMAL);
  bc->SetLong(FRASKIN_NOISE_TYPE, NOISE_OCTAVES);
  bc->SetReal(FRASKIN_NOISE_SCALE, 1.0f);
  bc->SetReal(FRASKIN_SPEED, 1.0f);
  bc->SetReal(FRASKIN_TIME_OFFSET, 0.0f);
  bc->SetVector(FRASKIN_VELOCITY, Vector(200, 0, 0));
  bc->SetLong(FRASKIN_VELOCITY_SPACE, FRASKIN_SPACE_WORLD);
  bc->SetVector(FRASKIN_OFFSET, Vector(0, 0, 0));
  bc->SetBool(FRASKIN_OPTION_A, FALSE);
  bc->SetBool(FRASKIN_OPTION_B, FALSE);
  bc->SetTime(FRASKIN_LAST_TIME, BaseTime(0.0));
  bc->SetReal(FRASKIN_OCTAVES, 3.0f);
  bc->SetReal(FRASKIN_LACUNARITY, 2.0f);
  bc->SetReal(FRASKIN_H, 2.0f);
  bc->SetBool(FRASKIN_ABSOLUTE, FALSE);
  bc->SetReal(FRASKIN_RIDGED_OFFSET, 0.5f);
  bc->SetReal(FRASKIN_RIDGED_GAIN, 10.0f);
  bc->SetLong(FRASKIN_SEED, 12345);
  // The counter starts at 1, so the first read of the preview button already reports a change.
  previewCounter = 1;
  return TRUE;
}

Bool Fraskin::Message(GeListNode* node, LONG type, void* data) {
  BaseContainer* bc = ContainerOf(node);
  if (type == MSG_DESCRIPTION_POSTSETPARAMETER && bc) {
    const Real outer = bc->GetReal(FRASKIN_RADIUS_OUTER, 100.0f), inner = bc->GetReal(FRASKIN_RADIUS_INNER, 0.0f);
    // After any parameter edit the inner radius is clamped into [0, outer]. With outer 100, an
    // inner of 150 becomes 100 and an inner of −5 becomes 0.
    bc->SetReal(FRASKIN_RADIUS_INNER, inner < 0 ? 0.0f : (inner > outer ? outer : inner));
  } else if (type == MSG_MENUPREPARE) {
    if (BaseObject* op = dynamic_cast<BaseObject*>(node)) op->SetDeformMode(TRUE);
  }
  PreviewMessage(type, data, bc, FRASKIN_PREVIEW, kFraskinPreviewWidth, kFraskinPreviewHeight, DrawFraskinPreview);
  return ObjectData::Message(node, type, data);
}

Bool Fraskin::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  if (!description || !description->LoadDescription(ID_FRASKIN)) return FALSE;
  flags |= DESCFLAGS_DESC_LOADED;
  // The host's noise types first, then the description's own choices.
  if (BaseContainer* type = description->GetParameterI(DescID(FRASKIN_NOISE_TYPE), nullptr)) {
    const BaseContainer own = type->GetContainer(DESC_CYCLE);
    BaseContainer menu = C4DNoise::CreateMenuContainer(TRUE);
    // The description's own entries, such as type 4000, are added after the host's and replace any
    // entry with the same id.
    for (LONG i = 0; i < own.GetEntryCount(); ++i) menu.SetData(own.GetIndexId(i), *own.GetIndexData(i));
    type->SetContainer(DESC_CYCLE, menu);
  }
  ObjectData::GetDDescription(node, description, flags);
  return TRUE;
}

Bool Fraskin::GetDParameter(GeListNode* node, const DescID& id, GeData& t_data, LONG& flags) {
  PreviewGet(node, id, t_data, flags, previewCounter, FRASKIN_PREVIEW, PreviewRelevant(id[0].id));
  return ObjectData::GetDParameter(node, id, t_data, flags);
}

Bool Fraskin::SetDParameter(GeListNode* node, const DescID& id, const GeData& t_data, LONG& flags) {
  PreviewSet(id, flags, FRASKIN_PREVIEW);
  return ObjectData::SetDParameter(node, id, t_data, flags);
}

Bool Fraskin::GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                           const BaseContainer* itemdesc) {
  const BaseContainer* bc = ContainerOf(node);
  if (!bc) return ObjectData::GetDEnabling(node, id, t_data, flags, itemdesc);
  const LONG type = NoiseType(*bc);
  // Ids from 4000 up are the description's ridged type, so the host's octave and absolute queries
  // are overridden for them.
  const Bool ridged = type >= FRASKIN_NOISE_RIDGED;
  switch (id[0].id) {
    case FRASKIN_RADIUS_OUTER:
    case FRASKIN_FALLOFF_CURVE:
    case FRASKIN_RADIUS_INNER: return bc->GetBool(FRASKIN_USE_FALLOFF);
    case FRASKIN_PREVIEW:
    case FRASKIN_NOISE_SCALE:
    case FRASKIN_OPTION_A:
    case FRASKIN_OPTION_B: return type != NOISE_NONE;
    case FRASKIN_OCTAVES: return C4DNoise::HasOctaves(type) || ridged;
    case FRASKIN_LACUNARITY:
    case FRASKIN_H: return type == NOISE_FBM || type == NOISE_TURBULENCE || ridged;
    case FRASKIN_ABSOLUTE: return C4DNoise::HasAbsolute(type) && !ridged;
    case FRASKIN_RIDGED_OFFSET:
    case FRASKIN_RIDGED_GAIN: return ridged;
    default: return ObjectData::GetDEnabling(node, id, t_data, flags, itemdesc);
  }
}

// The bounding box is a cube centred on the origin with half-size equal to the outer radius.
// Without a container it collapses to a point.
void Fraskin::GetDimension(BaseObject* op, Vector* mp, Vector* rad) {
  const BaseContainer* bc = op ? op->GetDataInstance() : nullptr;
  const Real r = bc ? bc->GetReal(FRASKIN_RADIUS_OUTER, 100.0f) : 0.0f;
  if (mp) *mp = Vector(0, 0, 0);
  if (rad) *rad = Vector(r, r, r);
}

LONG Fraskin::Draw(BaseObject* op, LONG drawpass, BaseDraw* bd, BaseDrawHelp* bh) {
  const BaseContainer* bc = op ? op->GetDataInstance() : nullptr;
  if (bc && bd && bh) {
    if (drawpass == DRAWPASS_OBJECT) {
      const Real r = bc->GetReal(FRASKIN_RADIUS_OUTER, 100.0f);
      const Matrix mg = bh->GetMg();
      // Scaling the global axes by r gives circles of radius r. The two swapped copies below draw
      // the circles in the other two axis planes.
      const Matrix m(mg.off, mg.v1 * r, mg.v2 * r, mg.v3 * r);
      bd->SetPen(bd->GetObjectColor(bh, op));
      bd->Circle3D(m);
      bd->Circle3D(Matrix(m.off, m.v1, m.v3, m.v2));
      bd->Circle3D(Matrix(m.off, m.v2, m.v3, m.v1));
    } else if (drawpass == DRAWPASS_HANDLES) {
      bd->SetPen(GetViewColor(VIEWCOLOR_ACTIVE));
      // Both handles lie on local X, at the outer and inner radius, and are carried into world
      // space.
      for (LONG i = 0; i < 2; ++i) {
        Vector p, dir;
        GetHandle(op, i, p, dir);
        bd->Handle3D(bh->GetMg() * p, kHandleType);
      }
    }
  }
  return ObjectData::Draw(op, drawpass, bd, bh);
}

Bool Fraskin::ModifyObject(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& op_mg,
                           const Matrix& mod_mg, Real, LONG, BaseThread* thread) {
  const BaseContainer* bc = mod ? mod->GetDataInstance() : nullptr;
  // Only point objects are moved; anything else passes through unchanged with TRUE.
  PointObject* pop = op && op->IsInstanceOf(Opoint) ? dynamic_cast<PointObject*>(op) : nullptr;
  if (!bc || !pop) return TRUE;
  DisplaceSettings s;
  s.outer = bc->GetReal(FRASKIN_RADIUS_OUTER, 100.0f);
  s.inner = bc->GetReal(FRASKIN_RADIUS_INNER, 0.0f);
  s.d0 = bc->GetReal(FRASKIN_DISPLACE_MIN, 0.0f);
  s.d1 = bc->GetReal(FRASKIN_DISPLACE_MAX, 20.0f);
  const SplineData* curve =
      static_cast<const SplineData*>(bc->GetCustomDataType(FRASKIN_FALLOFF_CURVE, CUSTOMDATATYPE_SPLINE));
  s.direction = bc->GetLong(FRASKIN_DIRECTION, FRASKIN_DIR_NORMAL);
  if (bc->GetBool(FRASKIN_USE_FALLOFF)) s.falloff = curve;
  Vector velocity = bc->GetVector(FRASKIN_VELOCITY, Vector(200, 0, 0));
  const Real speed = bc->GetReal(FRASKIN_SPEED, 1.0f);
  s.scale = bc->GetReal(FRASKIN_NOISE_SCALE, 1.0f);
  const Vector offset = bc->GetVector(FRASKIN_OFFSET);
  const Real timeOffset = bc->GetReal(FRASKIN_TIME_OFFSET, 0.0f);
  const LONG space = bc->GetLong(FRASKIN_VELOCITY_SPACE, FRASKIN_SPACE_WORLD);
  s.moving = Moving(*bc);
  s.time = doc ? Real(doc->GetTime().Get()) : 0.0f;

  PolygonObject* poly = op->IsInstanceOf(Opolygon) ? dynamic_cast<PolygonObject*>(op) : nullptr;
  if (!poly && s.direction == FRASKIN_DIR_NORMAL) return TRUE;
  const LONG n = pop->GetPointCount();
  if (n < 1) return TRUE;

  Real* weights = nullptr;
  // Weights, normals and noise are prepared in that order, and each failure frees what the earlier
  // steps allocated.
  if (!DeformerWeights(pop, mod, &weights)) return FALSE;
  Vector* normals = nullptr;
  if (s.direction == FRASKIN_DIR_NORMAL) {
    normals = static_cast<Vector*>(GeAllocNoClear(VLONG(sizeof(Vector)) * n));
    if (!normals) {
      GeFree(weights);
      return FALSE;
    }
    AccumulatePointNormals(pop->GetPointR(), n, poly->GetPolygonR(), poly->GetPolygonCount(), normals);
  }
  NoiseOwner noise;
  if (!PrepareFraskinNoise(*bc, &noise.n)) {
    GeFree(normals);
    GeFree(weights);
    return FALSE;
  }

  // The inverse of op_mg times mod_mg maps deformer space through world space into object space;
  // toDeformer is its inverse.
  s.toObject = !op_mg * mod_mg;
  s.toDeformer = !s.toObject;
  // World velocities reach deformer space through the inverse deformer matrix, and object
  // velocities through toDeformer. ^ leaves out the translation, so the deformer's position never
  // shifts a velocity.
  if (space == FRASKIN_SPACE_WORLD) velocity = !mod_mg ^ velocity;
  else if (space == FRASKIN_SPACE_OBJECT) velocity = s.toDeformer ^ velocity;
  s.velocity = velocity;
  // The offset is carried into deformer space as a position, translation included.
  s.offset = s.toDeformer * offset;
  // For example, time 2 s, time offset 0.5 and speed 2 give a noise time of 5. A stopped speed
  // freezes the noise at the time offset.
  s.noiseTime = speed > 1e-18 ? (s.time + timeOffset) * speed : timeOffset;

  DisplacePoints(s, noise.n, pop->GetPointW(), n, normals, weights, thread);
  op->Message(MSG_UPDATE);
  GeFree(normals);
  GeFree(weights);
  return TRUE;
}

void Fraskin::CheckDirty(BaseObject* op, BaseDocument* doc) {
  BaseContainer* bc = op ? op->GetDataInstance() : nullptr;
  // A still, unanimated noise never needs a time check.
  if (!bc || !doc || !(Moving(*bc) || Animated(*bc))) return;
  const BaseTime now = doc->GetTime();
  // The last seen time is stored in the container, so the object is marked dirty once per time
  // change rather than on every check.
  if (now == bc->GetTime(FRASKIN_LAST_TIME)) return;
  bc->SetTime(FRASKIN_LAST_TIME, now);
  op->SetDirty(DIRTY_DATA);
}

LONG Fraskin::GetHandleCount(BaseObject*) { return 2; }

void Fraskin::GetHandle(BaseObject* op, LONG i, Vector& p, Vector& dir) {
  const BaseContainer* bc = op ? op->GetDataInstance() : nullptr;
  p = Vector(0, 0, 0);
  dir = Vector(0, 0, 0);
  if (!bc) return;
  if (i == 0) p = Vector(bc->GetReal(FRASKIN_RADIUS_OUTER, 100.0f), 0, 0);
  else if (i == 1) p = Vector(bc->GetReal(FRASKIN_RADIUS_INNER, 0.0f), 0, 0);
}

void Fraskin::SetHandle(BaseObject* op, LONG i, Vector p) {
  BaseContainer* bc = op ? op->GetDataInstance() : nullptr;
  if (!bc) return;
  const Real outer = bc->GetReal(FRASKIN_RADIUS_OUTER, 100.0f), inner = bc->GetReal(FRASKIN_RADIUS_INNER, 0.0f);
  if (i == 0) {
    // The outer radius cannot go negative, and inner is pulled down with it: with outer 100 and
    // inner 60, dragging to 40 gives both 40.
    const Real o = p.x > 0 ? p.x : 0.0f;
    bc->SetReal(FRASKIN_RADIUS_OUTER, o);
    bc->SetReal(FRASKIN_RADIUS_INNER, inner < o ? inner : o);
  } else if (i == 1) {
    bc->SetReal(FRASKIN_RADIUS_INNER, p.x < 0 ? 0.0f : (p.x > outer ? outer : p.x));
  }
}
