// The scattering over the render: the settings from the node's container, the prepared linked
// shaders, and the sample of a render through them. The maths is in pelmirescatter.h.
#pragma once

#include "c4d.h"
#include "pelmirescatter.h"

// The settings from a node container, with the shader's fallbacks for missing values and its
// clamps: cell size at least kMinCellSize, aspect ids at least 1, copies 0..kMaxCopies.
ScatterSettings ReadScatterSettings(const BaseContainer& bc);

// The prepared linked shaders (NULL when unset); thingAlpha: the thing reports alpha support.
struct ScatterLinks {
  BaseShader* thing = nullptr;
  BaseShader* mask = nullptr;
  BaseShader* density = nullptr;
  BaseShader* size = nullptr;
  Bool thingAlpha = FALSE;
};

// The colour of one sample (coverage as grey for alpha requests, TEX_ALPHA). The links are
// sampled through cd: its point, delta and texture flags are set for each of their samples and
// restored bit for bit before returning. Allocates nothing; safe on many threads with distinct cd.
Vector ScatterSample(const ScatterSettings& s, const ScatterLinks& links, ChannelData& cd);
