/*
 * Turns one host sample into a point in noise space and then into a colour. SetupPoint picks the
 * space, falling back to UVW when the choice is unknown or its data is absent, and brings the
 * point, footprint and tangents into that space. It then applies velocity, size and global size to
 * them. ApplyBump moves the point for a bump sample, using the tangents and step that SetupPoint
 * set, so it must run after it. The two Sample functions evaluate the noise and blend the result
 * towards the precomputed average colour as the footprint grows.
 */
#include "ombrelsample.h"

#include "ombrelids.h"

SamplePoint SetupPoint(const ChannelData& cd, const ShaderSettings& s, const Matrix* objectMg) {
  SamplePoint sp;
  const VolumeData* vd = cd.vd;
  sp.space = s.space;
  if (sp.space != OMBREL_SPACE_TEXTURE && sp.space != OMBREL_SPACE_OBJECT && sp.space != OMBREL_SPACE_WORLD)
    sp.space = OMBREL_SPACE_UVW;
  // Texture space needs the texture tag data and object space needs the object matrix; without
  // them, or without volume data, the sample uses the channel's own UVW point.
  if (!vd || (sp.space == OMBREL_SPACE_TEXTURE && !vd->tex) || (sp.space == OMBREL_SPACE_OBJECT && !objectMg))
    sp.space = OMBREL_SPACE_UVW;

  if (sp.space == OMBREL_SPACE_UVW) {
    sp.p = cd.p;
    sp.d = cd.d;
    sp.t1 = Vector(1, 0, 0);
    sp.t2 = Vector(0, 1, 0);
  } else {
    sp.p = vd->p;
    // The footprint per axis is the distance from the hit point to each of the three points
    // vd->fp.
    sp.d = Vector(Len(vd->fp[0] - vd->p), Len(vd->fp[1] - vd->p), Len(vd->fp[2] - vd->p));
    sp.t1 = vd->ddu;
    sp.t2 = vd->ddv;
  }
  sp.k = s.bump * 0.06f;

  if (sp.space == OMBREL_SPACE_TEXTURE || sp.space == OMBREL_SPACE_OBJECT) {
    // Texture space uses the tag's inverse matrix; object space uses the inverse of the object's
    // global matrix. `^` transforms directions without the offset, so only p is moved.
    const Matrix m = sp.space == OMBREL_SPACE_TEXTURE ? vd->tex->im : !*objectMg;
    sp.p = m * sp.p;
    sp.d = m ^ sp.d;
    sp.t1 = m ^ sp.t1;
    sp.t2 = m ^ sp.t2;
  }

  // Subtracting velocity * t makes the pattern appear to travel at velocity over time.
  sp.p -= s.velocity * cd.t;

  const Real f = s.invScale * SpaceScale(sp.space);
  // Example: size (2, 1, 1), global size 0.5, texture space: f = 2 * 7 = 14, so x is multiplied by
  // 0.5 * 14 = 7.
  sp.p = (sp.p ^ s.invSize) * f;
  sp.d = (sp.d ^ s.invSize) * f;
  sp.t1.Normalize();
  sp.t2.Normalize();
  sp.w = s.animate ? s.speed * cd.t + s.phase : 0.0f;
  return sp;
}

void ApplyBump(const ChannelData& cd, Real tangentFactor, SamplePoint& sp) {
  if (TexChannel(cd.texflag) != CHANNEL_BUMP || !cd.vd) return;
  const Real k = tangentFactor * sp.k;
  sp.t1 *= k;
  sp.t2 *= k;
  // The default case covers BUMP_PLUS_V and any other direction value.
  switch (TexBumpDirection(cd.texflag)) {
    case BUMP_MINUS_U: sp.p -= sp.t1; break;
    case BUMP_PLUS_U: sp.p += sp.t1; break;
    case BUMP_MINUS_V: sp.p -= sp.t2; break;
    default: sp.p += sp.t2; break;
  }
}

Vector GradSample(const ChannelData& cd, const ShaderSettings& s, const VorSettings& vor,
                  VoronoiFunc noise, const Vector& average, const Matrix* objectMg) {
  SamplePoint sp = SetupPoint(cd, s, objectMg);
  const Real fade = FadeToAverage(sp.d, cd.scale);
  ApplyBump(cd, 1.0f, sp);
  const Real v = CalcGradFbmVoronoi(sp.p, sp.w, sp.d, s, vor, noise);
  return GradColor(v, s) * (1.0f - fade) + average * fade;
}

Vector SolidSample(const ChannelData& cd, const ShaderSettings& s, const VorSettings& vor,
                   VoronoiFunc noise, const Vector& average, const Matrix* objectMg) {
  SamplePoint sp = SetupPoint(cd, s, objectMg);
  const Real fade = FadeToAverage(sp.d, cd.scale);
  ApplyBump(cd, 0.3f, sp);
  Real mask = 0;
  const Real v = CalcSolidFbmVoronoi(mask, sp.p, sp.w, sp.d, s, vor, noise);
  // The border fade depends only on the footprint's largest component, so it is the same for every
  // bump offset of one sample.
  const Real e = BorderFade(LargestComponent(sp.d), cd.scale, s);
  return SolidColor(v, mask, e, s) * (1.0f - fade) + average * fade;
}
