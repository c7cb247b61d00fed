// The solver inside a loaded plug-in module: SuperLU is a shared library that the module brings
// in with RTLD_LOCAL, so its allocation hooks and abort routine bind to the module's definitions
// only when the host program has not put SuperLU into the global scope.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "c4d_plugin.h"
#include "hostctl.h"
#include "solve_message.h"
#include "solver_fixtures.h"

namespace {

constexpr const char* kSuperLU = "libsuperlu.so.5";

bool Loaded(const char* library) {
  void* h = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

class SolverInModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    superluBeforeLoad_ = Loaded(kSuperLU);
    const char* dir = std::getenv("ORVEL_TEST_PLUGIN_DIR");
    ASSERT_NE(dir, nullptr);
    std::string error;
    module_ = hostctl::OpenPluginModule(std::string(dir) + "/solvertest/solvertest-R110.so", &error);
    ASSERT_NE(module_, nullptr) << error;
    std::string folder = std::string(dir) + "/solvertest";
    ASSERT_EQ(hostctl::CallPluginMain(module_, C4DPL_INIT_SYS, const_cast<C4DHostTable*>(hostctl::HostTable()),
                                      folder.data(), nullptr),
              1);
    ASSERT_EQ(hostctl::CallPluginMain(module_, C4DPL_MESSAGE, reinterpret_cast<void*>(VLONG(C4DPL_MSG_RESOURCES)),
                                      nullptr, nullptr),
              1);
    ASSERT_EQ(hostctl::CallPluginMain(module_, C4DPL_INIT, nullptr, nullptr, nullptr), 1);
  }
  static void TearDownTestSuite() {
    hostctl::UnloadPluginModule(module_);
    module_ = nullptr;
  }

  // Solves s for nrhs right-hand sides inside the module; the solution lands in x.
  static int SolveInModule(const RowSystem& s, const std::vector<float>& b, std::vector<float>& x, int nrhs) {
    SolveRequest r;
    r.n = s.rows;
    r.rowptr = s.rowptr.data();
    r.colind = s.colind.data();
    r.values = s.values.data();
    r.nrhs = nrhs;
    r.b = b.data();
    r.x = x.data();
    EXPECT_EQ(hostctl::CallPluginMain(module_, C4DPL_MESSAGE, reinterpret_cast<void*>(VLONG(kSolveMessage)), &r,
                                      nullptr),
              1);
    return r.result;
  }

  static inline bool superluBeforeLoad_ = false;
  static inline hostctl::PluginModule* module_ = nullptr;
};

TEST_F(SolverInModule, HostProgramKeepsSuperLUOutOfTheGlobalScope) {
  EXPECT_FALSE(superluBeforeLoad_) << "the host program itself loads SuperLU";
  EXPECT_TRUE(Loaded(kSuperLU)) << "the module should have brought SuperLU in";
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "sgssv"), nullptr) << "SuperLU is in the global scope";
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "superlu_malloc"), nullptr);
}

TEST_F(SolverInModule, SolveTakesItsMemoryFromTheHostAllocator) {
  const RowSystem s = TorusMeshSystem(9, 7, 1.0f);
  const std::vector<float> b = Rhs(s.rows);
  std::vector<float> x(b.size());
  const LLONG outstanding = hostctl::OutstandingBlocks();
  hostctl::ResetAllocator();
  ASSERT_EQ(SolveInModule(s, b, x, 1), 1);
  // The wrapper takes two blocks itself; the rest come from inside SuperLU through the hooks.
  EXPECT_GT(hostctl::AllocationCount(), 10);
  EXPECT_EQ(hostctl::OutstandingBlocks(), outstanding);
  EXPECT_LT(RelativeResidual(s, x.data(), b.data()), 1e-5);
}

// Failing SuperLU's allocations one by one inside the module: the abort routine must come back to
// the module's recovery point (SuperLU's own would end the process) and nothing may leak.
TEST_F(SolverInModule, AllocationFailuresInsideTheModuleRecover) {
  const RowSystem s = TorusMeshSystem(6, 5, 1.0f);
  const int nrhs = 3;
  std::vector<float> b(size_t(s.rows * nrhs));
  for (size_t i = 0; i < b.size(); ++i) b[i] = float(i % 4) - 1.5f;
  std::vector<float> x(b.size());
  const LLONG outstanding = hostctl::OutstandingBlocks();
  int last = -1;
  ::testing::internal::CaptureStderr();
  const LLONG runs = hostctl::SweepAllocationFailures([&](LLONG) {
    last = SolveInModule(s, b, x, nrhs);
    EXPECT_TRUE(last == 0 || last == 1);
  });
  const std::string aborts = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(last, 1);
  EXPECT_GT(runs, 10);
  EXPECT_NE(aborts.find(" at line "), std::string::npos);
  EXPECT_EQ(hostctl::OutstandingBlocks(), outstanding);
}

}  // namespace
