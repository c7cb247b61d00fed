// The tone-mapping video post (plug-in 1024853, description "VPquenby"): every rendered pixel
// through the tone curve (tonecurve.h), with four read-only parameters that show the curve's
// output for the inputs 0.1, 1, 10 and 100 at the current settings.
#pragma once

#include "c4d.h"
#include "tonecurve.h"

class ColorizeData : public VideoPostData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  // MSG_DESCRIPTION_POSTSETPARAMETER refreshes the read-only values.
  Bool Message(GeListNode* node, LONG type, void* data) override;
  // The read-only values are never editable.
  Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                    const BaseContainer* itemdesc) override;
  LONG GetRenderInfo(BaseVideoPost* node) override;
  // Needs no buffers: the neutral answer.
  LONG AllocateBuffers(BaseVideoPost* node, Render* render, BaseDocument* doc) override;
  // Loads the settings from the container when a frame opens; nothing else. 0 always.
  LONG Execute(BaseVideoPost* node, VideoPostStruct* vps) override;
  // Maps the pixel with the settings the frame opened with; reads only, so render threads may
  // call it at once.
  void ExecutePixel(BaseVideoPost* node, PixelPost* pp, LONG bit, LONG cpu, LONG fragment) override;

  // Writes the read-only values of node's current parameters into its container (not through
  // SetParameter, which would send the message that calls this again). Leaves the settings of a
  // running render alone: they change only when the next frame opens.
  static void UpdateGuiValues(GeListNode* node);

 private:
  ToneSettings settings_;  // written by Execute before any pixel, read by ExecutePixel
};

// Registers the effect under its name string (no menu prefix); an empty name registers nothing.
Bool RegisterQuenby();
