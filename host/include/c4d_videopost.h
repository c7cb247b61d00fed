// Video-post effects in a render: the effect's scene node (BaseVideoPost) and the colour
// conversions effects use (c4d_color.h). The plug-in side, what each stage of a render hands it
// (VideoPostStruct) and the pixel record (PixelPost) are in c4d_videopostdata.h.
//
// A render with effects (hostctl::RunVideoPost) runs, for each effect:
//   AllocateBuffers;
//   Execute with call types VIDEOPOSTCALL_FRAMESEQUENCE, VIDEOPOSTCALL_FRAME and
//   VIDEOPOSTCALL_RENDER in that order, each with the open flag set (the frame type once per
//   frame; the stand-in renders one frame);
//   when GetRenderInfo has VIDEOPOSTINFO_EXECUTEPIXEL: ExecutePixel for every pixel, from several
//   render threads at once;
//   Execute with the same call types closed (open flag FALSE) in reverse order.
#pragma once

#include "c4d_color.h"
#include "c4d_container.h"
#include "c4d_scene_atom.h"
#include "c4d_videopostdata.h"

// A video-post node: a scene node of a registered video-post plug-in type; its calls forward to
// the plug-in's VideoPostData.
class BaseVideoPost : public BaseList2D {
 public:
  // A new video post of plug-in type `type` with its defaults written (VideoPostData::Init);
  // NULL when the type is not a registered video post, its Init fails or memory is short.
  static BaseVideoPost* Alloc(LONG type);
  static void Free(BaseVideoPost*& vp);

  VideoPostData* GetVideoPostData() const;
  LONG AllocateBuffers(Render* render, BaseDocument* doc);
  LONG Execute(VideoPostStruct* vps);
  void ExecutePixel(PixelPost* pp, LONG bit, LONG cpu, LONG fragment);
  LONG GetRenderInfo();

  // A successful change also sends MSG_DESCRIPTION_POSTSETPARAMETER to the node.
  Bool SetParameter(const DescID& id, const GeData& data, LONG flags) override;

 protected:
  explicit BaseVideoPost(LONG type) : BaseList2D(type) {}
  C4DAtom* AllocSame() const override;
};
