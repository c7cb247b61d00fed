// The render's lights and spheres, VolumeData's light queries and hostctl::RenderWorld.
#include "rayscene.h"

#include <cmath>
#include <thread>

#include "hostctl_access.h"

namespace {

// A depth-first walk over the siblings and their children. It collects lights and spheres at every
// depth, and it descends below every object, whatever its type.
void Walk(BaseObject* op, RayScene& scene) {
  for (; op; op = op->GetNext()) {
    if (op->GetType() == Olight) {
      const BaseContainer* bc = op->GetDataInstance();
      RayLight light;
      light.link = op;
      // Any light type other than distant is treated as omni.
      light.type = bc->GetLong(LIGHT_TYPE, LIGHT_TYPE_OMNI) == LIGHT_TYPE_DISTANT ? LIGHT_TYPE_DISTANT : LIGHT_TYPE_OMNI;
      // Brightness is folded into the colour. For example, colour (1, 0.5, 0) at brightness 2
      // gives (2, 1, 0).
      light.color = bc->GetVector(LIGHT_COLOR, Vector(1, 1, 1)) * bc->GetReal(LIGHT_BRIGHTNESS, 1.0f);
      light.m = op->GetMg();
      light.shadow = bc->GetBool(LIGHT_SHADOW);
      light.lr.mode = bc->GetLong(LIGHT_EXCLUSION_MODE, LIGHT_EXCLUSION_EXCLUDE) == LIGHT_EXCLUSION_INCLUDE
                          ? LIGHT_EXCLUSION_INCLUDE
                          : LIGHT_EXCLUSION_EXCLUDE;
      std::vector<const BaseObject*> listed;
      if (const InExcludeData* list = static_cast<const InExcludeData*>(
              bc->GetCustomDataType(LIGHT_EXCLUSION_LIST, CUSTOMDATATYPE_INEXCLUDE_LIST))) {
        // Only entries that resolve in scene.doc to objects are kept.
        for (LONG i = 0; i < list->GetObjectCount(); ++i)
          if (const BaseObject* o = dynamic_cast<const BaseObject*>(list->ObjectFromIndex(scene.doc, i)))
            listed.push_back(o);
      }
      hostctl::Access::SetRestrictedObjects(light.lr, std::move(listed));
      scene.lights.push_back(std::move(light));
    } else if (op->GetType() == Osphere) {
      const Matrix mg = op->GetMg();
      RayScene::Sphere s;
      s.op = op;
      s.centre = LV(mg.off);
      // Only the length of the global x axis scales the radius. A 100 radius under an x axis of
      // length 2 gives 200.
      s.radius = LReal(op->GetDataInstance()->GetReal(PRIM_SPHERE_RAD, 100.0f)) * LV(mg.v1).GetLength();
      s.material = nullptr;
      if (const TextureTag* tag = static_cast<const TextureTag*>(op->GetTag(Ttexture))) s.material = tag->GetMaterial();
      s.volume = s.material && (s.material->GetRenderInfo() & MATERIALINFO_VOLUMETRIC) != 0;
      // Spheres with a zero or negative radius are left out of the scene.
      if (s.radius > 0) scene.spheres.push_back(s);
    }
    Walk(op->GetDown(), scene);
  }
}

}  // namespace

// With unit d the roots are −b ± √(b² − (q·q − r²)). For example, a centre at the origin, r = 1, o
// = (0, 0, −5) and d = (0, 0, 1) give b = −5 and disc = 1, so t0 = 4 and t1 = 6. A NaN disc fails
// the test.
bool SphereSpan(const LVector& centre, LReal radius, const LVector& o, const LVector& d, LReal& t0, LReal& t1) {
  const LVector q = o - centre;
  const LReal b = q * d;
  const LReal disc = b * b - (q * q - radius * radius);
  if (!(disc >= 0)) return false;
  const LReal root = std::sqrt(disc);
  t0 = -b - root;
  t1 = -b + root;
  return true;
}

RayScene::RayScene(BaseDocument* d) : doc(d) {
  // A NULL document leaves the scene without lights or spheres.
  if (doc) Walk(doc->GetFirstObject(), *this);
}

bool RayScene::Blocked(const LVector& p, const LVector& d, LReal distance, const Sphere* skip) const {
  for (const Sphere& s : spheres) {
    // Volumetric spheres never block light.
    if (s.volume || &s == skip) continue;
    LReal t0, t1;
    // A point inside an opaque sphere is blocked by it; a sphere behind p or beyond the light
    // is not in the way.
    if (SphereSpan(s.centre, s.radius, p, d, t0, t1) && t1 > 0 && t0 < distance) return true;
  }
  return false;
}

bool RayScene::Illuminate(const RayLight& light, const LVector& p, bool shadow, Vector& col, LVector& lv,
                          LReal& distance) const {
  if (light.type == LIGHT_TYPE_DISTANT) {
    // A distant light shines against its z axis. Its distance is infinite, so any opaque sphere
    // ahead of p shadows it.
    lv = -!LV(light.m.v3);
    distance = HUGE_VAL;
  } else {
    lv = LV(light.m.off) - p;
    distance = lv.GetLength();
    // A light sitting exactly at p gives a zero direction rather than a division by zero.
    lv = distance > 0 ? lv / distance : LVector();
  }
  // Shadows are tested only when both the caller and the light ask for them. A blocked light
  // yields black and false.
  if (shadow && light.shadow && Blocked(p, lv, distance, nullptr)) {
    col = Vector();
    return false;
  }
  col = light.color;
  return true;
}

void RayScene::Record(const hostctl::IlluminanceCall& call) const {
  // Render threads record concurrently, so the list is changed only under the lock.
  std::lock_guard<std::mutex> hold(recordLock);
  calls.push_back(call);
}

// --- VolumeData -------------------------------------------------------------------------------

LONG VolumeData::GetLightCount() const { return scene_ ? LONG(scene_->lights.size()) : 0; }

const RayLight* VolumeData::GetLight(LONG i) const {
  // Out-of-range indices, and every index when there is no scene, give NULL.
  return i >= 0 && i < GetLightCount() ? &scene_->lights[size_t(i)] : nullptr;
}

Bool VolumeData::Illuminance(const RayLight* light, Vector* col, Vector* lv, const Vector& pt, const Vector&,
                             const Vector&, const Vector&, const Ray*, LONG calcShadow, LONG rayBits,
                             LONG hitFlags) {
  if (col) *col = Vector();
  if (lv) *lv = Vector();
  // The outputs are zeroed first, so a call that fails still leaves black and a zero direction.
  if (!scene_ || !light || !col || !lv) return FALSE;
  if (scene_->recording) scene_->Record({pt, op, light, calcShadow, rayBits, hitFlags});
  LVector towards;
  LReal distance;
  // Only the ILLUMINANCE_SHADOW bit of calcShadow affects the answer. The other arguments are only
  // recorded.
  const bool lit = scene_->Illuminate(*light, LV(pt), (calcShadow & ILLUMINANCE_SHADOW) != 0, *col, towards, distance);
  *lv = SV(towards);
  return lit ? TRUE : FALSE;
}

// --- RenderWorld ------------------------------------------------------------------------------

namespace hostctl {

RenderWorld::RenderWorld(BaseDocument* doc, LONG threads)
    : scene_(new RayScene(doc)),
      threads_(threads > 0 ? threads : LMax(LONG(std::thread::hardware_concurrency()), 1)) {
  // The world's own VolumeData is bound to the scene and reached through irs_, so InitRender
  // callers can query lights.
  Bind(vd_);
  irs_.doc = doc;
  irs_.threadCount = threads_;
  irs_.vd = &vd_;
}

RenderWorld::~RenderWorld() = default;

void RenderWorld::Bind(VolumeData& vd, LONG cpu) const {
  Access::BindScene(vd, scene_.get());
  vd.cpuCount = threads_;
  vd.cpu = cpu;
}

void RenderWorld::Record(bool on) {
  std::lock_guard<std::mutex> hold(scene_->recordLock);
  scene_->recording = on;
  // Switching recording on clears earlier calls. Switching it off keeps them for Calls.
  if (on) scene_->calls.clear();
}

std::vector<IlluminanceCall> RenderWorld::Calls() const {
  std::lock_guard<std::mutex> hold(scene_->recordLock);
  // Returns a copy taken under the lock, so callers never share the live list.
  return scene_->calls;
}

}  // namespace hostctl
