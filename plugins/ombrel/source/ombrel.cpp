/*
 * Connects the host's shader interface to the cell-noise sampling code. CellShaderBase holds what
 * both shaders share: Init writes defaults and period texts, the description hooks hide or disable
 * parameters, and InitRender reads the container into settings_ and vor_, picks the 3D or 4D noise
 * and caches an average colour through the subclass's ComputeAverage. GradShader and SolidShader
 * give that average and an Output that calls their sample function with the cached state, so
 * InitRender must run before Output.
 */
#include "ombrel.h"

#include "myc4dtools.h"
#include "ombrelids.h"
#include "ombrelsample.h"
#include "ombrelsettings.h"
#include "orvel_entry.h"

namespace {

void Hide(Description* description, LONG id) {
  // A parameter missing from the loaded description gives null and is skipped.
  if (BaseContainer* bc = description->GetParameterI(DescID(id), nullptr)) bc->SetBool(DESC_HIDE, TRUE);
}

}  // namespace

// --- Shared glue ------------------------------------------------------------------------------

Bool CellShaderBase::Init(GeListNode* node) {
  BaseContainer* bc = ContainerOf(node);
  if (!bc) return FALSE;
  WriteShaderDefaults(*bc);
  // Runs after the defaults are written so the period texts match them.
  CalcTruePeriods(*bc);
  return TRUE;
}

Bool CellShaderBase::Message(GeListNode* node, LONG type, void* data) {
  // After every parameter change the read-only period texts follow the new settings.
  if (type == MSG_DESCRIPTION_POSTSETPARAMETER) {
    if (BaseContainer* bc = ContainerOf(node)) CalcTruePeriods(*bc);
  }
  return ShaderData::Message(node, type, data);
}

Bool CellShaderBase::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  // Hide can find parameters only once the description is loaded.
  if (!description || !description->LoadDescription(pluginId_)) return FALSE;
  flags |= DESCFLAGS_DESC_LOADED;
  if (const BaseContainer* bc = ContainerOf(node)) {
    // A container without a metric reads as Euclidean, so the exponent stays hidden.
    if (bc->GetLong(OMBREL_METRIC, OMBREL_METRIC_EUCLIDEAN) != OMBREL_METRIC_MINKOWSKI)
      Hide(description, OMBREL_EXPONENT);
    HideOwnParameters(*bc, description);
  }
  return ShaderData::GetDDescription(node, description, flags);
}

void CellShaderBase::HideOwnParameters(const BaseContainer&, Description*) const {}

Bool CellShaderBase::GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                                  const BaseContainer* itemdesc) {
  if (const BaseContainer* bc = ContainerOf(node)) {
    // A negative result means GetEnabling leaves this id to the base class.
    const LONG e = GetEnabling(id[0].id, *bc);
    if (e >= 0) return e;
  }
  return ShaderData::GetDEnabling(node, id, t_data, flags, itemdesc);
}

LONG CellShaderBase::GetRenderInfo(BaseShader*) { return SHADERINFO_BUMP_SUPPORT; }

LONG CellShaderBase::InitRender(BaseShader* sh, InitRenderStruct*) {
  // Without a shader a default container is read.
  InitShaderSettings(sh ? *sh->GetDataInstance() : BaseContainer(), settings_, vor_);
  // Animated settings take the 4D noise; the 3D noise ignores w.
  noise_ = settings_.animate ? Voronoi4d : Voronoi3d;
  // Runs after noise_ is set, because the averages are computed with noise_.
  average_ = ComputeAverage();
  return INITRENDERRESULT_OK;
}

void CellShaderBase::FreeRender(BaseShader*) {}

const Matrix* CellShaderBase::ObjectMatrix(const ChannelData* cd, Matrix& store) {
  // Samples without a volume or object get no matrix.
  if (!cd->vd || !cd->vd->op) return nullptr;
  // The result points into the caller's store, so it stays valid only while that matrix lives.
  store = cd->vd->op->GetMg();
  return &store;
}

// --- GradShader -------------------------------------------------------------------------------

NodeData* GradShader::Alloc() { return gNew GradShader(); }

Vector GradShader::ComputeAverage() const { return AverageGradColor(settings_, vor_, noise_); }

void GradShader::HideOwnParameters(const BaseContainer& bc, Description* description) const {
  // The custom group shows only for the custom preset; a missing preset reads as F1.
  if (bc.GetLong(OMBREL_PRESET, OMBREL_PRESET_F1) != OMBREL_PRESET_CUSTOM)
    Hide(description, OMBREL_CUSTOM_GROUP);
}

Vector GradShader::Output(BaseShader*, ChannelData* cd) {
  if (!cd) return Vector();
  Matrix mg;
  // mg lives through the call because ObjectMatrix may return its address.
  return GradSample(*cd, settings_, vor_, noise_, average_, ObjectMatrix(cd, mg));
}

// --- SolidShader ------------------------------------------------------------------------------

NodeData* SolidShader::Alloc() { return gNew SolidShader(); }

Vector SolidShader::ComputeAverage() const { return AverageSolidColor(settings_, vor_, noise_); }

Vector SolidShader::Output(BaseShader*, ChannelData* cd) {
  if (!cd) return Vector();
  Matrix mg;
  return SolidSample(*cd, settings_, vor_, noise_, average_, ObjectMatrix(cd, mg));
}

// --- Registration -----------------------------------------------------------------------------

namespace {

// An empty name in the string table registers nothing and is not an error.
Bool RegisterCellShader(LONG id, LONG nameId, DataAllocator* alloc, const char* description) {
  return RegisterIfNamed(nameId, [&](const String& name) {
    // The shader is listed under the default surfaces path followed by its name.
    return RegisterShaderPlugin(id, GeGetDefaultFilename(DEFAULTFILENAME_SHADER_SURFACES) + name, 0,
                                alloc, String(description), 0, nullptr);
  });
}

}  // namespace

Bool RegisterGrad() { return RegisterCellShader(ID_GRADSHADER, IDS_GRADSHADER, GradShader::Alloc, "GradShader"); }

Bool RegisterSolid() { return RegisterCellShader(ID_SOLIDSHADER, IDS_SOLIDSHADER, SolidShader::Alloc, "SolidShader"); }

Bool RegisterDescription() { return RegisterDescription(ID_OMBREL_DESCRIPTION, String("Ombrel"), nullptr); }
