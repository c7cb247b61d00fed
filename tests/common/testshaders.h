// Shaders that tests link into other shaders to see what those ask of them. Registered (outside
// any module) by RegisterTestShaders, which may be called any number of times.
//
// - Constant: returns its colour (parameter TESTSHADER_COLOR, default white); with
//   TESTSHADER_ALPHA set it reports alpha support (GetRenderInfo 32).
// - Probe: returns the sample's point cd->p.
// - Failing: InitRender returns TESTSHADER_ERROR (default -101); FreeRender only counts its calls
//   (FailingShaderFreeRenders), which a failed InitRender must never be followed by.
// - Recorder: returns its colour like Constant and keeps a thread-safe log of every call it gets
//   (InitRender, FreeRender, Output with p, d and texflag, Message with its type).
#pragma once

#include <mutex>
#include <vector>

#include "c4d.h"
#include "c4d_plugin.h"

enum {
  ID_TEST_CONSTANT_SHADER = 1099901,
  ID_TEST_PROBE_SHADER = 1099902,
  ID_TEST_FAILING_SHADER = 1099903,
  ID_TEST_RECORDER_SHADER = 1099904,

  TESTSHADER_COLOR = 1000,  // Vector
  TESTSHADER_ALPHA = 1001,  // Bool: report alpha support
  TESTSHADER_ERROR = 1002   // LONG: what the failing shader's InitRender returns
};

// FALSE when a registration was refused (other than by being made already).
Bool RegisterTestShaders();
// FreeRender calls all failing shaders got since the program started.
LONG FailingShaderFreeRenders();

class RecorderShader : public ShaderData {
 public:
  enum Kind { kInitRender, kFreeRender, kOutput, kMessage };
  struct Call {
    Kind kind;
    Vector p, d;     // kOutput: the channel data's point and delta
    LONG texflag;    // kOutput: its texture flags
    LONG type;       // kMessage: the message type
  };

  static NodeData* Alloc();
  // The recorder behind a shader node made from ID_TEST_RECORDER_SHADER, else NULL.
  static RecorderShader* Of(BaseShader* sh);

  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  LONG InitRender(BaseShader* sh, InitRenderStruct* irs) override;
  void FreeRender(BaseShader* sh) override;
  Vector Output(BaseShader* sh, ChannelData* cd) override;
  LONG GetRenderInfo(BaseShader* sh) override;

  std::vector<Call> Calls() const;
  std::vector<Call> Calls(Kind kind) const;
  void Clear();

 private:
  void Add(const Call& c);
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  Vector color_;
  LONG info_ = 0;
};
