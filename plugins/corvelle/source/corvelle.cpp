/*
 * Holds the star shader's node callbacks: parameter defaults, messages passed on to the density
 * and mix shaders, enabling of the second brightness curve, and the render state. InitRender fills
 * settings_ and tables_ from the container and prepares the linked shaders into links_. Output
 * samples the star field from these three. FreeRender releases the links and tables and also runs
 * at the start of every InitRender.
 */
#include "corvelle.h"

#include "corvelleids.h"
#include "linkedshader.h"
#include "orvel_entry.h"

namespace corvelle {

namespace {

// The spline stored under id, or null when the container holds none.
const SplineData* Curve(const BaseContainer& bc, LONG id) {
  return static_cast<const SplineData*>(bc.GetCustomDataType(id, CUSTOMDATATYPE_SPLINE));
}

}  // namespace

NodeData* PelmireData::Alloc() { return gNew PelmireData(); }

Bool PelmireData::Init(GeListNode* node) {
  BaseList2D* bl = static_cast<BaseList2D*>(node);
  if (!bl) return FALSE;
  BaseContainer* bc = bl->GetDataInstance();
  bc->SetReal(CORVELLE_RADIUS, 3.0f);
  bc->SetReal(CORVELLE_CELLSIZE, 10.0f);
  bc->SetReal(CORVELLE_REGULARITY, 0.0f);
  bc->SetReal(CORVELLE_DENSITY_GAMMA, 1.0f);
  bc->SetReal(CORVELLE_MIX_GAMMA, 1.0f);
  bc->SetBool(CORVELLE_SIZE_FROM_BRIGHTNESS, TRUE);
  bc->SetLong(CORVELLE_SEED, 1234);
  struct Default { LONG id; Real x; };
  for (const Default& d : {Default{CORVELLE_BRIGHTNESS, 0.7f}, Default{CORVELLE_SIZE, 0.7f},
                           Default{CORVELLE_BRIGHTNESS2, 0.95f}}) {
    // Each curve is wrapped in a GeData first, so a failed copy is caught before anything is
    // stored under its id.
    const GeData value(CUSTOMDATATYPE_SPLINE, InitSpline(TRUE, TRUE, d.x));
    if (!value.GetCustomDataType(CUSTOMDATATYPE_SPLINE)) return FALSE;  // the copy failed
    bc->SetData(d.id, value);
  }
  return TRUE;
}

Bool PelmireData::Message(GeListNode* node, LONG type, void* data) {
  HandleInitialChannel(node, CORVELLE_DENSITY, type, data);
  BaseList2D* bl = static_cast<BaseList2D*>(node);
  if (!bl) return TRUE;
  const BaseContainer& bc = *bl->GetDataInstance();
  const BaseDocument* doc = bl->GetDocument();
  // Both linked shaders get every message, each looked up again in the node's document.
  HandleShaderMessage(node, LinkedShader(bc, CORVELLE_DENSITY, doc), type, data);
  HandleShaderMessage(node, LinkedShader(bc, CORVELLE_MIX, doc), type, data);
  return TRUE;
}

Bool PelmireData::GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                               const BaseContainer* itemdesc) {
  BaseList2D* bl = static_cast<BaseList2D*>(node);
  // Only the second brightness curve depends on a link; every other parameter goes to the base
  // class.
  if (bl && id[0].id == CORVELLE_BRIGHTNESS2)
    return LinkedShader(*bl->GetDataInstance(), CORVELLE_MIX, bl->GetDocument()) != nullptr;
  return ShaderData::GetDEnabling(node, id, t_data, flags, itemdesc);
}

LONG PelmireData::GetRenderInfo(BaseShader*) { return 0; }

LONG PelmireData::InitRender(BaseShader* sh, InitRenderStruct* irs) {
  // Releasing first means a repeated InitRender without a FreeRender in between leaves no earlier
  // links or tables behind.
  FreeRender(sh);
  if (!sh) return INITRENDERRESULT_UNKNOWNERROR;
  const BaseContainer& bc = *sh->GetDataInstance();
  settings_ = ReadStarSettings(bc);
  // A failure of any of the four tables counts as short memory; they are built before the links,
  // so such a failure prepares no shader.
  if (!ShufflePermutation(settings_.seed, tables_.perm) ||
      !GeneratePdf(Curve(bc, CORVELLE_BRIGHTNESS), tables_.brightness) ||
      !GeneratePdf(Curve(bc, CORVELLE_BRIGHTNESS2), tables_.brightness2) ||
      !GeneratePdf(Curve(bc, CORVELLE_SIZE), tables_.size)) {
    FreeTables();
    return INITRENDERRESULT_OUTOFMEMORY;
  }
  // Without an init struct, the links are looked up with no document.
  const BaseDocument* doc = irs ? irs->doc : nullptr;
  BaseShader* density = LinkedShader(bc, CORVELLE_DENSITY, doc);
  BaseShader* mix = LinkedShader(bc, CORVELLE_MIX, doc);
  const LONG r = PrepareLinks({density, mix}, irs);
  if (r != INITRENDERRESULT_OK) {
    FreeTables();
    return r;
  }
  // links_ stays empty until PrepareLinks succeeds, so a failure leaves no link for FreeRender to
  // release.
  links_.density = density;
  links_.mix = mix;
  return INITRENDERRESULT_OK;
}

void PelmireData::FreeRender(BaseShader*) {
  ReleaseLinks({links_.density, links_.mix});
  // Resetting to empty links means a second FreeRender releases nothing twice.
  links_ = StarLinks();
  FreeTables();
}

void PelmireData::FreeTables() {
  tables_.perm.free();
  tables_.brightness.free();
  tables_.brightness2.free();
  tables_.size.free();
}

Vector PelmireData::Output(BaseShader*, ChannelData* cd) {
  // Without channel data the sample is the zero vector.
  return cd ? StarSample(settings_, tables_, links_, *cd) : Vector();
}

Bool RegisterPelmire() {
  return RegisterIfNamed(IDS_CORVELLE, [](const String& name) {
    // The listed name is the host's default surface-shader path followed by the shader's name;
    // parameters come from the description Xcorvelleext.
    return RegisterShaderPlugin(ID_CORVELLE, GeGetDefaultFilename(DEFAULTFILENAME_SHADER_SURFACES) + name, 0,
                                PelmireData::Alloc, String("Xcorvelleext"), 0, nullptr);
  });
}

}  // namespace corvelle
