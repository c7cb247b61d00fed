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
#include "plugin_paths.h"
#include "solve_message.h"
#include "solver_fixtures.h"

namespace {

constexpr const char* kSuperLU = "libsuperlu.so.5";

bool Loaded(const char* library) {
  void* h = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

// Opens the module <name> from the test modules' folder and runs init, resources and start.
hostctl::PluginModule* StartModule(const std::string& name) {
  const std::string dir = EnvironmentFolder("ORVEL_TEST_PLUGIN_DIR");
  if (dir.empty()) return nullptr;
  std::string folder = dir + "/" + name, error;
  hostctl::PluginModule* m = hostctl::OpenPluginModule(ModulePath(dir, name), &error);
  EXPECT_NE(m, nullptr) << error;
  if (!m) return nullptr;
  const bool started =
      hostctl::CallPluginMain(m, C4DPL_INIT_SYS, const_cast<C4DHostTable*>(hostctl::HostTable()), folder.data(),
                              nullptr) == 1 &&
      hostctl::CallPluginMain(m, C4DPL_MESSAGE, reinterpret_cast<void*>(VLONG(C4DPL_MSG_RESOURCES)), nullptr,
                              nullptr) == 1 &&
      hostctl::CallPluginMain(m, C4DPL_INIT, nullptr, nullptr, nullptr) == 1;
  EXPECT_TRUE(started) << name;
  return m;
}

class SolverInModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    superluBeforeLoad_ = Loaded(kSuperLU);
    first_ = StartModule("solvertest");
    second_ = StartModule("solvertest2");
  }
  static void TearDownTestSuite() {
    hostctl::UnloadPluginModule(second_);
    hostctl::UnloadPluginModule(first_);
    first_ = second_ = nullptr;
  }
  void SetUp() override {
    if (!first_ || !second_) GTEST_SKIP() << "test modules not started (ORVEL_TEST_PLUGIN_DIR unset?)";
  }

  // Solves s for nrhs right-hand sides inside module m; the solution lands in x.
  static int SolveInModule(hostctl::PluginModule* m, const RowSystem& s, const std::vector<float>& b,
                           std::vector<float>& x, int nrhs) {
    SolveRequest r;
    r.n = s.rows;
    r.rowptr = s.rowptr.data();
    r.colind = s.colind.data();
    r.values = s.values.data();
    r.nrhs = nrhs;
    r.b = b.data();
    r.x = x.data();
    EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_MESSAGE, reinterpret_cast<void*>(VLONG(kSolveMessage)), &r, nullptr),
              1);
    return r.result;
  }

  static inline bool superluBeforeLoad_ = false;
  static inline hostctl::PluginModule* first_ = nullptr;   // SuperLU binds its hooks here
  static inline hostctl::PluginModule* second_ = nullptr;  // links the solver as well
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
  ASSERT_EQ(SolveInModule(first_, s, b, x, 1), 1);
  // The wrapper takes two blocks itself; the rest come from inside SuperLU through the hooks.
  EXPECT_GT(hostctl::AllocationCount(), 10);
  EXPECT_EQ(hostctl::OutstandingBlocks(), outstanding);
  EXPECT_LT(RelativeResidual(s, x.data(), b.data()), 1e-5);
}

// Failing SuperLU's allocations one by one inside a module: the abort routine must come back to
// the solve's recovery point (SuperLU's own would end the process) and nothing may leak. In the
// second module SuperLU still calls the first module's hooks, which must find the second's solve.
class SolverSweep : public SolverInModule, public ::testing::WithParamInterface<bool> {};

TEST_P(SolverSweep, AllocationFailuresInsideTheModuleRecover) {
  hostctl::PluginModule* m = GetParam() ? second_ : first_;
  const RowSystem s = TorusMeshSystem(6, 5, 1.0f);
  const int nrhs = 3;
  std::vector<float> b(size_t(s.rows * nrhs));
  for (size_t i = 0; i < b.size(); ++i) b[i] = float(i % 4) - 1.5f;
  std::vector<float> x(b.size());
  const LLONG outstanding = hostctl::OutstandingBlocks();
  int last = -1;
  ::testing::internal::CaptureStderr();
  const LLONG runs = hostctl::SweepAllocationFailures([&](LLONG) {
    last = SolveInModule(m, s, b, x, nrhs);
    EXPECT_TRUE(last == 0 || last == 1);
  });
  const std::string aborts = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(last, 1);
  EXPECT_GT(runs, 10);
  EXPECT_NE(aborts.find(" at line "), std::string::npos);
  EXPECT_EQ(hostctl::OutstandingBlocks(), outstanding);
  for (int k = 0; k < nrhs; ++k) EXPECT_LT(RelativeResidual(s, x.data() + k * s.rows, b.data() + k * s.rows), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Modules, SolverSweep, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SecondModule" : "FirstModule"; });

}  // namespace
