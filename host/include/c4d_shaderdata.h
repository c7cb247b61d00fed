// Channel shader plug-ins (ShaderData); the render types are in c4d_render.h.
#pragma once

#include "c4d_nodedata.h"
#include "c4d_types.h"
#include "c4d_vector.h"

class BaseShader;
class InitRenderStruct;
class ChannelData;

// Channel shaders. Output runs on many render threads at once.
class ShaderData : public NodeData {
 public:
  // Prepares rendering. Default: 0 (success); a negative value is an error.
  virtual LONG InitRender(BaseShader* sh, InitRenderStruct* irs);
  virtual void FreeRender(BaseShader* sh);
  // Colour of one sample. Default: black.
  virtual Vector Output(BaseShader* sh, ChannelData* cd);
  // Render capability bits. Default: 0.
  virtual LONG GetRenderInfo(BaseShader* sh);
};
