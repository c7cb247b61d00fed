/*
 * Host glue for the texture-scattering shader. Init writes the parameter defaults, and Message
 * forwards host messages to the four linked shaders. InitRender reads the settings and prepares
 * the links, storing them in links_ only if all of them succeed. Output hands each sample to
 * ScatterSample with those stored settings and links. FreeRender releases the links, and
 * InitRender calls it first so a repeated InitRender drops the previous links before preparing new
 * ones.
 */
#include "pelmire.h"

#include "linkedshader.h"
#include "orvel_entry.h"
#include "pelmireids.h"

namespace pelmire {

NodeData* PelmireData::Alloc() { return gNew PelmireData(); }

Bool PelmireData::Init(GeListNode* node) {
  BaseList2D* bl = static_cast<BaseList2D*>(node);
  if (!bl) return FALSE;
  // A new node starts with no links until InitRender fills them.
  links_ = ScatterLinks();
  BaseContainer* bc = bl->GetDataInstance();
  bc->SetReal(PELMIRE_CELLSIZE, 0.1f);
  bc->SetReal(PELMIRE_COPIES, 0.5f);
  bc->SetReal(PELMIRE_VARIATION, 0.0f);
  bc->SetVector(PELMIRE_BACKGROUND, Vector(0.5f, 0.5f, 0.5f));
  bc->SetLong(PELMIRE_ASPECT_X, 1);
  bc->SetLong(PELMIRE_ASPECT_Y, 1);
  bc->SetBool(PELMIRE_UNUSED, FALSE);
  bc->SetLong(PELMIRE_BLEND, PELMIRE_BLEND_MIX);
  bc->SetReal(PELMIRE_OPACITY, 1.0f);
  bc->SetLong(PELMIRE_REPEAT_U, 0);
  bc->SetLong(PELMIRE_REPEAT_V, 0);
  bc->SetReal(PELMIRE_REGULARITY, 0.0f);
  return TRUE;
}

Bool PelmireData::Message(GeListNode* node, LONG type, void* data) {
  HandleInitialChannel(node, PELMIRE_THING, type, data);
  BaseList2D* bl = static_cast<BaseList2D*>(node);
  if (!bl) return TRUE;
  const BaseDocument* doc = bl->GetDocument();
  // Thing, mask, density and size: the order in which the links are also prepared and released.
  for (LONG id : {PELMIRE_THING, PELMIRE_MASK, PELMIRE_DENSITY, PELMIRE_SIZE})
    HandleShaderMessage(node, LinkedShader(*bl->GetDataInstance(), id, doc), type, data);
  return TRUE;
}

LONG PelmireData::GetRenderInfo(BaseShader*) { return SHADERINFO_BUMP_SUPPORT | SHADERINFO_ALPHA_SUPPORT; }

LONG PelmireData::InitRender(BaseShader* sh, InitRenderStruct* irs) {
  // If sh is null or preparing fails, the links_ left by FreeRender stay empty.
  FreeRender(sh);
  if (!sh) return INITRENDERRESULT_UNKNOWNERROR;
  const BaseContainer& bc = *sh->GetDataInstance();
  settings_ = ReadScatterSettings(bc);
  // Without the init struct the links are looked up with a null document.
  const BaseDocument* doc = irs ? irs->doc : nullptr;
  ScatterLinks links;
  links.thing = LinkedShader(bc, PELMIRE_THING, doc);
  links.mask = LinkedShader(bc, PELMIRE_MASK, doc);
  links.density = LinkedShader(bc, PELMIRE_DENSITY, doc);
  links.size = LinkedShader(bc, PELMIRE_SIZE, doc);
  const LONG r = PrepareLinks({links.thing, links.mask, links.density, links.size}, irs);
  if (r != INITRENDERRESULT_OK) return r;
  // Records whether the scattered shader reports alpha support, so the sampling can use its alpha.
  links.thingAlpha = links.thing && (links.thing->GetRenderInfo() & SHADERINFO_ALPHA_SUPPORT) != 0;
  // Links are stored only after every link prepared, so Output never sees a half-prepared set.
  links_ = links;
  return INITRENDERRESULT_OK;
}

void PelmireData::FreeRender(BaseShader*) {
  ReleaseLinks({links_.thing, links_.mask, links_.density, links_.size});
  // Clearing the links after release keeps Output from using released shaders.
  links_ = ScatterLinks();
}

Vector PelmireData::Output(BaseShader*, ChannelData* cd) {
  // A missing channel data yields black.
  return cd ? ScatterSample(settings_, links_, *cd) : Vector();
}

Bool RegisterPelmire() {
  return RegisterIfNamed(IDS_PELMIRE, [](const String& name) {
    // Prefixing the surfaces default filename places the shader under that menu of the host.
    return RegisterShaderPlugin(ID_PELMIRE, GeGetDefaultFilename(DEFAULTFILENAME_SHADER_SURFACES) + name, 0,
                                PelmireData::Alloc, String("Xpelmire"), 0, nullptr);
  });
}

}  // namespace pelmire
