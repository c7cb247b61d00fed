// Video-post plug-ins (VideoPostData).
#pragma once

#include "c4d_nodedata.h"
#include "c4d_types.h"

class BaseVideoPost;
class VideoPostStruct;

// Video-post effects.
class VideoPostData : public NodeData {
 public:
  // One render stage. Default: 0 (success).
  virtual LONG Execute(BaseVideoPost* node, VideoPostStruct* vps);
  // Render capability bits. Default: 0.
  virtual LONG GetRenderInfo(BaseVideoPost* node);
};
