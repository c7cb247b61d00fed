/*
 * Connects the atmosphere maths to the renderer as a volumetric material. Init writes the
 * defaults, Message refreshes the read-only values after each edit, and GetDEnabling disables
 * those values in the interface. InitRender must come before the Calc calls: it builds the
 * admitted-light list and one MyRender per thread, all pointing into that list, and FreeRender
 * drops both. During the render each Calc call fetches its thread's state through Prepare and
 * writes the transmission and, for volumes, the scattered light into the VolumeData.
 */
#include "particlevolume.h"

#include "atmosphereids.h"
#include "atmospheresettings.h"
#include "myc4dtools.h"
#include "orvel_entry.h"

namespace {

// A sample the material cannot shade lets everything through and adds no light.
void LeaveClear(VolumeData* vd, bool volume) {
  // Transparency calls pass false, so only trans is set.
  if (volume) vd->col = Vector();
  vd->trans = Vector(1, 1, 1);
}

}  // namespace

NodeData* ParticleVolume::Alloc() { return gNew ParticleVolume(); }

Bool ParticleVolume::Init(GeListNode* node) {
  BaseContainer* bc = ContainerOf(node);
  // Without a container there is nowhere to write the defaults, so creation fails.
  if (!bc) return FALSE;
  WriteDefaults(*bc);
  return TRUE;
}

Bool ParticleVolume::Message(GeListNode* node, LONG type, void* data) {
  if (type == MSG_DESCRIPTION_POSTSETPARAMETER) {
    // Returns TRUE at once, so the base class never sees this message.
    if (BaseContainer* bc = ContainerOf(node)) UpdateGuiValues(*bc);
    return TRUE;
  }
  return MaterialData::Message(node, type, data);
}

Bool ParticleVolume::GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                                  const BaseContainer* itemdesc) {
  // id[0] is the top level of the description id, where the read-only parameter ids sit.
  if (IsReadOnlyParameter(id[0].id)) return FALSE;
  return MaterialData::GetDEnabling(node, id, t_data, flags, itemdesc);
}

LONG ParticleVolume::GetRenderInfo(BaseMaterial*) { return MATERIALINFO_VOLUMETRIC | MATERIALINFO_TRANSFORM; }

void ParticleVolume::BuildLightList(const BaseContainer& bc, InitRenderStruct* irs) {
  const InExcludeData* list =
      static_cast<const InExcludeData*>(bc.GetCustomDataType(ATMOSPHERE_LIGHTS, CUSTOMDATATYPE_INEXCLUDE_LIST));
  // Without a list, init data or volume data, lights stays empty, which the render state reads as
  // every light.
  if (!list || !irs || !irs->vd) return;
  InclusionTable* table = list->BuildInclusionTable(irs->doc, -1);
  if (!table) return;
  // A light that cannot be stored is left out; the others still scatter.
  lights.reserve(size_t(table->GetObjectCount()));
  // Each light of the volume data is checked against the table through its link.
  for (LONG i = 0; i < irs->vd->GetLightCount(); ++i) {
    const RayLight* light = irs->vd->GetLight(i);
    if (light && table->Check(light->link)) lights.append(light);
  }
  FreeInclusionTable(table);
}

LONG ParticleVolume::InitRender(BaseMaterial* mat, InitRenderStruct* irs) {
  const BaseContainer* bc = mat ? mat->GetDataInstance() : nullptr;
  if (!bc) return INITRENDERRESULT_UNKNOWNERROR;
  // A second InitRender without FreeRender starts over: old states would point into the light
  // list rebuilt below, and stale states would be counted as this render's.
  renders.free();
  lights.free();
  // At least one state, even for a thread count of 0 or no init data.
  const LONG n = irs ? LMax(irs->threadCount, 1) : 1;
  BuildLightList(*bc, irs);

  MyRender proto;
  ReadRenderSettings(*bc, proto);
  // Every state copies the same pointer into lights, so lights must not change while the states
  // live; InitRender and FreeRender free both together.
  proto.lightList = lights.data;
  proto.lightCount = LONG(lights.GetCount());
  for (LONG i = 0; i < n; ++i) renders.append(proto);  // a state that cannot be stored is counted below
  // Fewer states than threads means an append failed.
  return renders.GetCount() == size_t(n) ? INITRENDERRESULT_OK : INITRENDERRESULT_OUTOFMEMORY;
}

void ParticleVolume::FreeRender(BaseMaterial*) {
  renders.free();
  lights.free();
}

MyRender* ParticleVolume::Prepare(VolumeData* vd) {
  const LONG cpu = vd->GetCurrentCpu();
  // A cpu index outside the built states (as before InitRender) or a sample without a ray gives
  // NULL, and the sample stays clear.
  if (cpu < 0 || size_t(cpu) >= renders.GetCount() || !vd->ray) return nullptr;
  MyRender* s = &renders[size_t(cpu)];
  // Only this thread's state is written, so threads never share a centre.
  s->PlaceCenter(vd->op);
  return s;
}

void ParticleVolume::CalcSurface(BaseMaterial*, VolumeData* vd) {
  // The surface itself stops nothing; the volume calls do the shading.
  if (vd) vd->trans = Vector(1, 1, 1);
}

void ParticleVolume::CalcTransparency(BaseMaterial*, VolumeData* vd) {
  if (!vd) return;
  const MyRender* s = Prepare(vd);
  if (!s) return LeaveClear(vd, false);
  // Transmission along the ray from its origin to the hit distance vd->dist.
  vd->trans = SV(s->CalcSegmentTransmissionCoeff(vd, LV(vd->ray->p), LV(vd->ray->v), 0, vd->dist));
}

void ParticleVolume::CalcVolumetric(BaseMaterial*, VolumeData* vd) {
  if (!vd) return;
  const MyRender* s = Prepare(vd);
  if (!s) return LeaveClear(vd, true);
  const LVector o = LV(vd->ray->p), d = LV(vd->ray->v);
  // The intensity scales only the in-scattered light, not the transmission.
  vd->col = SV(s->Inscatter(vd, o, d, vd->dist) * s->intensity);
  vd->trans = SV(s->CalcSegmentTransmissionCoeff(vd, o, d, 0, vd->dist));
}

Bool RegisterParticleVolume() {
  // The lambda gets the material's name and builds its menu name from the default material path
  // plus that name.
  return RegisterIfNamed(IDS_PARTICLEVOLUME, [](const String& name) {
    return RegisterMaterialPlugin(ID_PARTICLEVOLUME, GeGetDefaultFilename(DEFAULTFILENAME_MATERIAL) + name, 0,
                                  ParticleVolume::Alloc, String("Mplanetatmosphere"), 0);
  });
}
