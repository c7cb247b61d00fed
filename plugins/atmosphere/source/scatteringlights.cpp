// The members of MyRender that read the renderer's objects: the render object's matrix for the
// planet centre, and the volume data's lights for the light scattered at a point.
#include "scattering.h"

#include <algorithm>
#include <cmath>

#include "c4d_light.h"
#include "c4d_render.h"
#include "c4d_scene_object.h"

namespace {

// Clears the volume data's render object for as long as it lives, then puts it back.
class ClearedObject {
 public:
  explicit ClearedObject(VolumeData* vd) : vd_(vd), op_(vd->op) { vd->op = nullptr; }
  ~ClearedObject() { vd_->op = op_; }
  ClearedObject(const ClearedObject&) = delete;
  ClearedObject& operator=(const ClearedObject&) = delete;

 private:
  VolumeData* vd_;
  BaseObject* op_;
};

bool Admitted(const MyRender& r, const RayLight* light) {
  if (r.lightCount <= 0) return true;
  return std::find(r.lightList, r.lightList + r.lightCount, light) != r.lightList + r.lightCount;
}

}  // namespace

void MyRender::PlaceCenter(const BaseObject* op) {
  center = op ? LM(op->GetMg()) * LV(centerLocal) : LV(centerLocal);
}

LVector MyRender::CalcSegmentTransmissionCoeff(VolumeData*, LVector o, LVector d, double t0, double t1) const {
  return SegmentTransmission(o, d, t0, t1);
}

LVector MyRender::InscatterFunc::operator()(const LVector& p) const {
  const MyRender& s = render;
  LVector sum;
  bool lit = false;
  for (LONG i = vd->GetLightCount() - 1; i >= 0; --i) {
    const RayLight* light = vd->GetLight(i);
    if (!light) continue;
    Vector c, l;
    {
      ClearedObject cleared(vd);
      if (light->lr.object_cnt > 0) {
        Bool nodif = FALSE, nospec = FALSE;
        CalcRestrictionInc(&light->lr, vd->op, nodif, nospec);
        if (nodif) continue;
      }
      if (!Admitted(s, light)) continue;
      if (!vd->Illuminance(light, &c, &l, SV(p), Vector(), Vector(), Vector(), nullptr,
                           ILLUMINANCE_FROM_MATERIAL | ILLUMINANCE_SHADOW, 0, 0x80))
        continue;
    }
    if (std::fabs(c.x) < 1e-6f && std::fabs(c.y) < 1e-6f && std::fabs(c.z) < 1e-6f) continue;
    if (s.layerCount == 0) continue;
    const double mu = LV(l) * rayDir;
    const double h = ((p - s.center).GetLength() - s.radiusUnits) * s.kmPerUnit;
    sum += LV(c) ^ s.ScatterCoefficient(h, mu);
    lit = true;
  }
  if (!lit) return LVector();
  return sum ^ s.CalcSegmentTransmissionCoeff(vd, rayOrigin, rayDir, 0, (p - rayOrigin) * rayDir);
}

LVector MyRender::Inscatter(VolumeData* vd, const LVector& o, const LVector& d, double L) const {
  return IntegrateAlongRay(o, d, L, InscatterFunc{*this, o, d, vd});
}
