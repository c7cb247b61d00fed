// The render context of one shading sample and the render-wide set-up a shader receives.
//
// Conventions of the stand-in (docs/host/rendering.md, "Rendering and shading"):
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

// Node type every shader is an instance of, and the host's own shaders (docs/host/rendering.md,
// "Linked shaders"): Xcolor gives its colour parameter 1000 (Vector); Xbitmap samples the PNG or
// TIFF image named by its parameter 1000 (String) at (u, v).
enum {
  Xbase = 5707,
  Xcolor = 5832,
  Xbitmap = 5833,
  COLORSHADER_COLOR = 1000,
  BITMAPSHADER_FILENAME = 1000
};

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

// A ray in world space: origin p and unit direction v.
struct Ray {
  Vector p;
  Vector v;
};

// The flag words of VolumeData::Illuminance. The first word asks for shadows; the stand-in reads
// only its bit ILLUMINANCE_SHADOW. The rest of the first word, and the second and third words
// (the caller's ray bits and hit flags), are passed through to the recording
// (hostctl_volume.h) and change nothing.
enum {
  ILLUMINANCE_SHADOW = 1,             // opaque spheres between p and the light block it, when the
                                      // light's shadow is on
  ILLUMINANCE_FROM_MATERIAL = 0x100000  // the caller is a material's sample (recorded only)
};

class RayLight;
class RayScene;  // the render's lights and spheres; host only
namespace hostctl {
struct Access;
}

class VolumeData {
 public:
  Vector p;            // hit point, world space
  Vector fp[3];        // the pixel footprint's corners on the surface, world space
  Vector ddu, ddv;     // surface derivative directions, world space
  Vector n;            // shading normal, world space
  const TexData* tex = nullptr;
  // The render object being shaded (NULL when none). A material may clear it for the length of
  // a call and must restore it.
  BaseObject* op = nullptr;
  // The pixel's footprint in UVW: when the hit lies on a polygon of the rendered object
  // (footprintOnPolygon), fpUvw holds the UVW of fp[0..2]; otherwise du and dv are the
  // footprint's half extents along u and v.
  Bool footprintOnPolygon = FALSE;
  Vector fpUvw[3];
  Real du = 0, dv = 0;
  LONG cpuCount = 1;   // render threads of this render
  LONG cpu = 0;        // index of the thread that renders this sample

  // Material samples (docs/host/rendering.md, "Materials, lights and volumes"): the ray being
  // shaded, the length of the segment along it that CalcVolumetric and CalcTransparency cover, and
  // the colours the material writes: col the light the volume adds, trans what it lets through.
  const Ray* ray = nullptr;
  Real dist = 0;
  Vector col;
  Vector trans;

  LONG GetCpuCount() const { return cpuCount; }
  LONG GetCurrentCpu() const { return cpu; }

  // The render's lights, in the order of the document (0 without a render).
  LONG GetLightCount() const;
  // Light i, or NULL outside 0..GetLightCount() - 1.
  const RayLight* GetLight(LONG i) const;
  // The light that reaches world point p from `light`: its colour in *col and the unit vector
  // from p towards it in *lv (a distant light shines along its +z axis, so *lv is its -z). With
  // ILLUMINANCE_SHADOW in calcShadow and the light's shadow on, an opaque sphere between p and
  // the light blocks it: *col is black and the answer FALSE; volumes on the way are not asked
  // (no material is called from here). The normals and the ray are accepted and not used: the
  // caller applies its own cosine. FALSE, with black and a zero vector, for a NULL light or
  // output, or a volume data without a render.
  Bool Illuminance(const RayLight* light, Vector* col, Vector* lv, const Vector& p, const Vector& bumpn,
                   const Vector& phongn, const Vector& orign, const Ray* ray, LONG calcShadow, LONG rayBits,
                   LONG hitFlags);

 private:
  friend struct hostctl::Access;
  const RayScene* scene_ = nullptr;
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

// What every shader's and material's InitRender receives: the document being rendered, the
// render time, its frame rate, the render's thread count and, for renders of a scene, a volume
// data describing the render (its lights and threads).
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

  // Every shader node is an instance of Xbase (5707), so links can ask for "any shader".
  Bool IsInstanceOf(LONG id) const override { return id == Xbase || BaseList2D::IsInstanceOf(id); }

  BaseShader* GetNext() const { return static_cast<BaseShader*>(GeListNode::GetNext()); }
  BaseShader* GetDown() const { return static_cast<BaseShader*>(GeListNode::GetDown()); }

  // A successful change also sends MSG_DESCRIPTION_POSTSETPARAMETER to the node.
  Bool SetParameter(const DescID& id, const GeData& data, LONG flags) override;

 protected:
  explicit BaseShader(LONG type) : BaseList2D(type) {}
  C4DAtom* AllocSame() const override;
};

#include "c4d_shaderlinks.h"
