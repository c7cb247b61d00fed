// Small scenes of spheres and lights for the material, light and scene-render tests.
#pragma once

#include "c4d.h"

// A light in doc at matrix m; a distant light shines along m's +z.
inline BaseObject* AddLight(BaseDocument* doc, LONG type, const Matrix& m, const Vector& color = Vector(1, 1, 1),
                            Bool shadow = FALSE) {
  BaseObject* light = BaseObject::Alloc(Olight);
  if (!light) return nullptr;
  BaseContainer* bc = light->GetDataInstance();
  bc->SetLong(LIGHT_TYPE, type);
  bc->SetVector(LIGHT_COLOR, color);
  bc->SetBool(LIGHT_SHADOW, shadow);
  light->SetMl(m);
  doc->InsertObject(light, nullptr, nullptr);
  return light;
}

// A sphere primitive of radius r at centre, with a texture tag linking mat when mat is given.
inline BaseObject* AddSphere(BaseDocument* doc, const Vector& centre, Real r, BaseMaterial* mat = nullptr) {
  BaseObject* sphere = BaseObject::Alloc(Osphere);
  if (!sphere) return nullptr;
  sphere->GetDataInstance()->SetReal(PRIM_SPHERE_RAD, r);
  sphere->SetMl(MatrixMove(centre));
  if (mat) {
    TextureTag* tag = static_cast<TextureTag*>(sphere->MakeTag(Ttexture));
    if (tag) tag->SetMaterial(mat);
  }
  doc->InsertObject(sphere, nullptr, nullptr);
  return sphere;
}

// A distant light's matrix whose +z points along dir (a unit vector that is not ±y).
inline Matrix ShiningAlong(const Vector& dir) {
  Matrix m;
  m.v3 = dir;
  m.v1 = !(Vector(0, 1, 0) % dir);
  m.v2 = dir % m.v1;
  return m;
}
