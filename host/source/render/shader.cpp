/*
 * Allocates shader nodes, forwards their render calls to their node data, and renders one shader
 * into an image through hostctl::RenderShader. Xcolor and Xbitmap get their node data from the
 * built-in allocator; all other types go through the plugin path. RenderShader keeps a strict
 * order: InitRender, then one Sample per pixel through RenderSamples on several threads, then
 * FreeRender, which also runs before an allocation failure is rethrown.
 */
#include <new>

#include "builtin_shaders.h"
#include "c4d_description.h"
#include "c4d_plugin.h"
#include "c4d_registry.h"
#include "c4d_render.h"
#include "hostctl_render.h"
#include "render_internal.h"

BaseShader* BaseShader::Alloc(LONG type) {
  BaseShader* sh = gNew BaseShader(type);
  if (sh && render::IsBuiltinShader(type)) {
    // If the built-in allocator yields nothing or attaching fails, the half-made shader is deleted
    // and NULL returned.
    if (!sh->AttachNodeData(render::AllocBuiltinShader(type), 0)) {
      delete sh;
      return nullptr;
    }
    return sh;
  }
  return WithPluginData(sh, PLUGINKIND_SHADER);
}

void BaseShader::Free(BaseShader*& sh) {
  delete sh;
  sh = nullptr;
}

C4DAtom* BaseShader::AllocSame() const { return Alloc(GetType()); }

ShaderData* BaseShader::GetShaderData() const { return static_cast<ShaderData*>(GetNodeData()); }

LONG BaseShader::InitRender(InitRenderStruct* irs) {
  ShaderData* d = GetShaderData();
  return d ? d->InitRender(this, irs) : INITRENDERRESULT_UNKNOWNERROR;
}

void BaseShader::FreeRender() {
  if (ShaderData* d = GetShaderData()) d->FreeRender(this);
}

Vector BaseShader::Sample(ChannelData* cd) {
  ShaderData* d = GetShaderData();
  // A missing node data or a NULL cd samples as black.
  return d && cd ? d->Output(this, cd) : Vector();
}

LONG BaseShader::GetRenderInfo() {
  ShaderData* d = GetShaderData();
  return d ? d->GetRenderInfo(this) : 0;
}

Bool BaseShader::SetParameter(const DescID& id, const GeData& data, LONG flags) {
  return render::SetParameterAndNotify(this, id, data, flags);
}

namespace hostctl {

LONG RenderShader(BaseShader* shader, const RenderSetup& setup, RenderedImage& image) {
  image = RenderedImage();
  // A NULL shader fails with the image left empty.
  if (!shader) return INITRENDERRESULT_UNKNOWNERROR;
  InitRenderStruct irs;
  irs.doc = setup.doc;
  irs.time = setup.time;
  irs.fps = setup.fps;
  const LONG result = shader->InitRender(&irs);
  // A failed InitRender is returned without a FreeRender.
  if (result != INITRENDERRESULT_OK) return result;
  try {
    // RenderSamples may call this from several threads at once, so Output runs concurrently.
    RenderSamples(setup, [shader](ChannelData& cd) { return shader->Sample(&cd); }, image);
  } catch (const std::bad_alloc&) {
    // The image is host memory, which the cap may refuse; the shader is ended first.
    shader->FreeRender();
    throw;
  }
  shader->FreeRender();
  return INITRENDERRESULT_OK;
}

}  // namespace hostctl
