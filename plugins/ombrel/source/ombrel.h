// The two cell-noise channel shaders: GradShader blends two colours by a weighted sum of the
// distances F1, F2, F3; SolidShader gives every cell one colour from its nearest point's id and
// draws a border colour between cells. Both share the parameters of the description "Ombrel" and
// everything but their colours; the shading itself lives in ombrelshading.h.
#pragma once

#include "c4d.h"
#include "c4d_description.h"
#include "c4d_plugin.h"
#include "ombrelshading.h"

// The shared host glue. Render state (settings, noise choice, average colour) is written by
// InitRender only; Output reads it from many threads.
class CellShaderBase : public ShaderData {
 public:
  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                    const BaseContainer* itemdesc) override;
  LONG GetRenderInfo(BaseShader* sh) override;
  LONG InitRender(BaseShader* sh, InitRenderStruct* irs) override;
  void FreeRender(BaseShader* sh) override;

  const ShaderSettings& GetSettings() const { return settings_; }
  const VorSettings& GetVorSettings() const { return vor_; }
  const Vector& GetAverage() const { return average_; }
  VoronoiFunc GetNoise() const { return noise_; }

 protected:
  explicit CellShaderBase(LONG pluginId) : pluginId_(pluginId) {}
  // The average colour of the current settings.
  virtual Vector ComputeAverage() const = 0;
  // Hides the parameters only this shader has, for the settings in bc.
  virtual void HideOwnParameters(const BaseContainer& bc, Description* description) const;
  // The hit object's global matrix, when the sample has a hit object.
  static const Matrix* ObjectMatrix(const ChannelData* cd, Matrix& store);

  LONG pluginId_;
  ShaderSettings settings_;
  VorSettings vor_;
  Vector average_;
  VoronoiFunc noise_ = Voronoi3d;
};

class GradShader : public CellShaderBase {
 public:
  static NodeData* Alloc();
  Vector Output(BaseShader* sh, ChannelData* cd) override;

 protected:
  GradShader() : CellShaderBase(1011219) {}
  Vector ComputeAverage() const override;
  void HideOwnParameters(const BaseContainer& bc, Description* description) const override;
};

class SolidShader : public CellShaderBase {
 public:
  static NodeData* Alloc();
  Vector Output(BaseShader* sh, ChannelData* cd) override;

 protected:
  SolidShader() : CellShaderBase(1011220) {}
  Vector ComputeAverage() const override;
};

Bool RegisterGrad();
Bool RegisterSolid();
// Registers the shared description "Ombrel" under 1011218.
Bool RegisterDescription();
