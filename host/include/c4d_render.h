// The render context of one shading sample and the render-wide set-up a shader receives.
//
// Conventions of the stand-in (host/README.md, "Rendering and shading"):
// - ChannelData::p is the sample's UVW coordinate, d its footprint in UVW units, t the sample
//   time in seconds, scale the channel's blur scale (0 = sharp), texflag the texture flags below.
// - VolumeData describes the hit in world space: the hit point p, the three points fp[0..2] where
//   the pixel's footprint corners meet the surface, the surface derivative directions ddu and ddv
//   (the world directions in which u and v grow), the texture tag data of the sample (NULL when
//   the sample has no texture tag), and the hit object (NULL when none).
// - Samples without a surface hit (a shader rendered over a plain UVW raster) have vd = NULL.
#pragma once

#include "c4d_scene_atom.h"
#include "c4d_types.h"
#include "c4d_vector.h"

class BaseObject;
class BaseDocument;
class ShaderData;

// Texture flags of ChannelData::texflag.
enum {
  TEX_TILE = 1,     // the texture tiles
  TEX_MIRROR = 2,   // alternate tiles are mirrored
  TEX_ALPHA = 4,    // the host asks for alpha (coverage) rather than colour
  TEX_BUMP = 8      // the sample is one of the host's bump-mapping samples
};
// Bits 6 to 9 hold the channel being sampled, bits 4 and 5 the direction of a bump sample.
inline LONG TexChannel(LONG texflag) { return (texflag >> 6) & 15; }
inline LONG TexBumpDirection(LONG texflag) { return (texflag >> 4) & 3; }
inline LONG TexFlags(LONG channel, LONG bumpDirection, LONG low) {
  return ((channel & 15) << 6) | ((bumpDirection & 3) << 4) | (low & 15);
}

enum {
  CHANNEL_COLOR = 0,
  CHANNEL_LUMINANCE = 1,
  CHANNEL_TRANSPARENCY = 2,
  CHANNEL_REFLECTION = 3,
  CHANNEL_ENVIRONMENT = 4,
  CHANNEL_FOG = 5,
  CHANNEL_BUMP = 6,
  CHANNEL_ALPHA = 7,
  CHANNEL_SPECULARCOLOR = 8,
  CHANNEL_DIFFUSION = 9
};
// Bump sample directions (bits 4 and 5): the host takes four samples around the point, moved
// by minus or plus the first or second surface tangent, and forms the bump gradient from them.
enum {
  BUMP_MINUS_U = 0,
  BUMP_PLUS_U = 1,
  BUMP_MINUS_V = 2,
  BUMP_PLUS_V = 3
};

// Bits of ShaderData::GetRenderInfo.
enum {
  SHADERINFO_TRANSFORM = 4,       // the shader needs transformed coordinates
  SHADERINFO_BUMP_SUPPORT = 16,   // the shader takes part in bump mapping (bump sample offsets)
  SHADERINFO_ALPHA_SUPPORT = 32   // the shader answers alpha requests (TEX_ALPHA)
};

// Results of InitRender.
enum {
  INITRENDERRESULT_OK = 0,
  INITRENDERRESULT_OUTOFMEMORY = -100,
  INITRENDERRESULT_ASSETMISSING = -101,
  INITRENDERRESULT_UNKNOWNERROR = -102
};

// The texture tag data of a sample: m maps texture space to world space, im is its inverse
// (world to texture space); lenx and leny are the texture's lengths along u and v.
struct TexData {
  Matrix m;
  Matrix im;
  Real lenx = 1, leny = 1;
  LONG texflag = 0;
};

class VolumeData {
 public:
  Vector p;            // hit point, world space
  Vector fp[3];        // the pixel footprint's corners on the surface, world space
  Vector ddu, ddv;     // surface derivative directions, world space
  Vector n;            // shading normal, world space
  const TexData* tex = nullptr;
  BaseObject* op = nullptr;
  LONG cpuCount = 1;   // render threads of this render
  LONG cpu = 0;        // index of the thread that renders this sample

  LONG GetCpuCount() const { return cpuCount; }
  LONG GetCurrentCpu() const { return cpu; }
};

class ChannelData {
 public:
  Vector p;            // UVW coordinate
  Vector n;            // normal
  Vector d;            // footprint in UVW units
  Real t = 0;          // time in seconds
  LONG texflag = 0;
  VolumeData* vd = nullptr;
  Real off = 0, scale = 0;  // blur offset and blur scale of the channel
};

// What every shader's InitRender receives: the document being rendered, the render time, its
// frame rate and, for renders of a scene, a volume data describing the render (threads).
class InitRenderStruct {
 public:
  BaseDocument* doc = nullptr;
  Real time = 0;       // seconds
  LONG fps = 30;
  VolumeData* vd = nullptr;
  LONG threadCount = 1;
};

// A shader node: a scene node of a registered shader plug-in type, which materials and other
// shaders link and sample. Rendering a shader is InitRender once, Sample from any number of
// threads, FreeRender; the calls forward to the plug-in's ShaderData.
class BaseShader : public BaseList2D {
 public:
  // A new shader of plug-in type `type` with its defaults written (ShaderData::Init); NULL when
  // the type is not a registered shader, its Init fails or memory is short.
  static BaseShader* Alloc(LONG type);
  static void Free(BaseShader*& sh);

  ShaderData* GetShaderData() const;
  // INITRENDERRESULT_OK or the plug-in's error.
  LONG InitRender(InitRenderStruct* irs);
  void FreeRender();
  // The colour of one sample; black for a NULL channel data.
  Vector Sample(ChannelData* cd);
  // SHADERINFO_xxx bits of the plug-in.
  LONG GetRenderInfo();

  BaseShader* GetNext() const { return static_cast<BaseShader*>(GeListNode::GetNext()); }
  BaseShader* GetDown() const { return static_cast<BaseShader*>(GeListNode::GetDown()); }

  // A successful change also sends MSG_DESCRIPTION_POSTSETPARAMETER to the node.
  Bool SetParameter(const DescID& id, const GeData& data, LONG flags) override;

 protected:
  explicit BaseShader(LONG type) : BaseList2D(type) {}
  C4DAtom* AllocSame() const override;
};
