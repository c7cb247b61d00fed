/*
 * Implements the four test shaders declared in the header and registers them with the host.
 * Constant and Recorder share the same defaults, written into the node's container at Init, and
 * read the colour back at InitRender, so Output returns the value fixed when rendering started.
 * Failing returns whatever error code its container holds from InitRender, and counts FreeRender
 * calls in one process-wide atomic that FailingShaderFreeRenders reads. Recorder appends each call
 * it receives to a mutex-guarded log that Calls copies out under the same lock.
 * RegisterTestShaders walks a table of ids and skips those that already have a plugin record, so
 * calling it again succeeds.
 */
#include "testshaders.h"

#include <atomic>

#include "c4d_registry.h"

namespace {

// The dynamic_cast yields null for a node that is not a BaseList2D, and callers then make Init
// fail.
BaseContainer* NodeContainer(GeListNode* node) {
  BaseList2D* bl = dynamic_cast<BaseList2D*>(node);
  return bl ? bl->GetDataInstance() : nullptr;
}

// Defaults are a white colour and no alpha support. It returns FALSE when the node has no
// container, which makes the node's Init fail.
Bool WriteColorDefaults(GeListNode* node) {
  BaseContainer* bc = NodeContainer(node);
  if (!bc) return FALSE;
  bc->SetVector(TESTSHADER_COLOR, Vector(1, 1, 1));
  bc->SetBool(TESTSHADER_ALPHA, FALSE);
  return TRUE;
}

// This parses as (sh && alpha flag) ? SHADERINFO_ALPHA_SUPPORT : 0, so a null shader reports 0.
LONG AlphaInfo(BaseShader* sh) {
  return sh && sh->GetDataInstance()->GetBool(TESTSHADER_ALPHA) ? SHADERINFO_ALPHA_SUPPORT : 0;
}

class ConstantShader : public ShaderData {
 public:
  static NodeData* Alloc() { return gNew ConstantShader(); }
  Bool Init(GeListNode* node) override { return WriteColorDefaults(node); }
  LONG InitRender(BaseShader* sh, InitRenderStruct*) override {
    // The colour is cached here, so a change to TESTSHADER_COLOR after InitRender does not show in
    // Output until the next InitRender.
    color_ = sh->GetDataInstance()->GetVector(TESTSHADER_COLOR);
    return INITRENDERRESULT_OK;
  }
  Vector Output(BaseShader*, ChannelData*) override { return color_; }
  LONG GetRenderInfo(BaseShader* sh) override { return AlphaInfo(sh); }

 private:
  Vector color_;
};

class ProbeShader : public ShaderData {
 public:
  static NodeData* Alloc() { return gNew ProbeShader(); }
  // Returning the sample point itself lets a test see where the calling shader sampled.
  Vector Output(BaseShader*, ChannelData* cd) override { return cd->p; }
};

// One counter for all failing shaders, not one per instance; being atomic, increments from
// concurrent calls are not lost.
std::atomic<LONG> gFailingFreeRenders{0};

class FailingShader : public ShaderData {
 public:
  static NodeData* Alloc() { return gNew FailingShader(); }
  Bool Init(GeListNode* node) override {
    BaseContainer* bc = NodeContainer(node);
    if (!bc) return FALSE;
    // Only a default: InitRender returns whatever the container holds, so a test can store another
    // result, INITRENDERRESULT_OK included.
    bc->SetLong(TESTSHADER_ERROR, INITRENDERRESULT_ASSETMISSING);
    return TRUE;
  }
  LONG InitRender(BaseShader* sh, InitRenderStruct*) override {
    return sh->GetDataInstance()->GetLong(TESTSHADER_ERROR);
  }
  // FreeRender only counts its calls; it frees nothing.
  void FreeRender(BaseShader*) override { ++gFailingFreeRenders; }
};

}  // namespace

NodeData* RecorderShader::Alloc() { return gNew RecorderShader(); }

RecorderShader* RecorderShader::Of(BaseShader* sh) {
  // Gives null both for a null shader and for shader data of another class.
  return sh ? dynamic_cast<RecorderShader*>(sh->GetShaderData()) : nullptr;
}

Bool RecorderShader::Init(GeListNode* node) { return WriteColorDefaults(node); }

Bool RecorderShader::Message(GeListNode*, LONG type, void*) {
  // Only the type is logged; the point, delta and flags stay zero. Every message is answered TRUE.
  Add({kMessage, Vector(), Vector(), 0, type});
  return TRUE;
}

LONG RecorderShader::InitRender(BaseShader* sh, InitRenderStruct*) {
  color_ = sh->GetDataInstance()->GetVector(TESTSHADER_COLOR);
  info_ = AlphaInfo(sh);
  Add({kInitRender, Vector(), Vector(), 0, 0});
  return INITRENDERRESULT_OK;
}

void RecorderShader::FreeRender(BaseShader*) { Add({kFreeRender, Vector(), Vector(), 0, 0}); }

Vector RecorderShader::Output(BaseShader*, ChannelData* cd) {
  // Each sample is logged with its point, delta and texture flags before the cached colour is
  // returned.
  Add({kOutput, cd->p, cd->d, cd->texflag, 0});
  return color_;
}

LONG RecorderShader::GetRenderInfo(BaseShader* sh) { return AlphaInfo(sh); }

// Returns a copy taken under the lock, so callers can walk it while other threads keep adding
// calls.
std::vector<RecorderShader::Call> RecorderShader::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

// Filters a snapshot from Calls(), so the lock is held only while copying, not while filtering.
std::vector<RecorderShader::Call> RecorderShader::Calls(Kind kind) const {
  std::vector<Call> out;
  for (const Call& c : Calls())
    if (c.kind == kind) out.push_back(c);
  return out;
}

void RecorderShader::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

void RecorderShader::Add(const Call& c) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(c);
}

LONG FailingShaderFreeRenders() { return gFailingFreeRenders; }

Bool RegisterTestShaders() {
  struct Row { LONG id; const char* name; DataAllocator* alloc; };
  static const Row kRows[] = {
      {ID_TEST_CONSTANT_SHADER, "Test constant", ConstantShader::Alloc},
      {ID_TEST_PROBE_SHADER, "Test probe", ProbeShader::Alloc},
      {ID_TEST_FAILING_SHADER, "Test failing", FailingShader::Alloc},
      {ID_TEST_RECORDER_SHADER, "Test recorder", RecorderShader::Alloc},
  };
  for (const Row& r : kRows) {
    // Skipping ids that already have a record keeps repeated calls from failing on a duplicate
    // registration.
    if (FindPluginRecord(r.id)) continue;
    // The first refused registration stops the loop; rows registered before it stay registered.
    if (!RegisterShaderPlugin(r.id, String(r.name), 0, r.alloc, String(), 0, nullptr)) return FALSE;
  }
  return TRUE;
}
