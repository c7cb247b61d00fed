// What the tests of the generator deliverables share: a document with one generator of the
// deliverable at the top (its module loaded when its plug-in is not registered yet, and the
// document's host memory checked to be given back after each test), reading and counting the
// lines of output files, and the checks of a line in `plughost list`.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "module_copy.h"
#include "plugin_paths.h"
#include "temp_folder.h"

class GeneratorTest : public ::testing::Test {
 protected:
  GeneratorTest(LONG id, const char* deliverable) : id_(id), deliverable_(deliverable) {}

  void SetUp() override {
    if (!FindPluginRecord(id_)) {
      ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath(deliverable_)));
    }
    blocks_ = hostctl::OutstandingBlocks();
    doc = BaseDocument::Alloc();
    gen = BaseObject::Alloc(id_);
    ASSERT_NE(gen, nullptr);
    doc->InsertObject(gen, nullptr, nullptr);
  }
  void TearDown() override {
    BaseDocument::Free(doc);
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks_) << "host memory left taken";
  }

  void Set(LONG id, const GeData& v) { ASSERT_TRUE(gen->SetParameter(DescID(id), v, 0)); }
  Bool Pass() { return doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0); }
  // Inserts op as the last child of parent (the generator when NULL).
  void Insert(BaseObject* op, BaseObject* parent = nullptr) {
    parent = parent ? parent : gen;
    doc->InsertObject(op, parent, static_cast<BaseObject*>(parent->GetDownLast()));
  }

  // One edit of the scene and whether the pass after it gives the generator a new cache.
  struct Edit {
    const char* what;
    std::function<void()> apply;
    bool rebuilds;
  };
  // From a scene passed once: applies each edit in turn, each followed by a pass.
  void ExpectRebuilds(const std::vector<Edit>& edits) {
    const BaseObject* cache = gen->GetCache();
    ASSERT_NE(cache, nullptr);
    for (const Edit& e : edits) {
      e.apply();
      ASSERT_TRUE(Pass()) << e.what;
      ASSERT_NE(gen->GetCache(), nullptr) << e.what;
      EXPECT_EQ(gen->GetCache() != cache, e.rebuilds) << e.what;
      cache = gen->GetCache();
    }
  }

  BaseDocument* doc = nullptr;
  BaseObject* gen = nullptr;

 private:
  LONG id_;
  const char* deliverable_;
  LLONG blocks_ = 0;
};

// The number of lines of text that start with `start`.
inline size_t CountLines(const std::string& text, const std::string& start) {
  size_t n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.rfind(start, 0) == 0 ? 1 : 0;
  return n;
}

// The whole text of the file at path.
inline std::string ReadText(const std::string& path) { return FileBytes(path); }

#ifdef PLUGHOST_PATH
#include "run_program.h"

// `plughost list` over the built deliverable prints `line` (its one registration); over a copy
// whose string table is empty it loads the module and registers nothing.
inline void ExpectListedUnlessUnnamed(const std::string& deliverable, const std::string& line) {
  const RunResult r = RunPlughost({"list", ModuleCopy::BuiltDir(deliverable).string()});
  EXPECT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find(line + "\n1 module(s) loaded, 0 failed\n"), std::string::npos) << r.Output();

  ModuleCopy copy(deliverable, "noname");
  std::ofstream(copy.dir / "res" / "strings.json") << "{}";
  const RunResult unnamed = RunPlughost({"list", copy.dir.string()});
  EXPECT_EQ(unnamed.status, 0) << unnamed.Output();
  EXPECT_EQ(unnamed.out, "1 module(s) loaded, 0 failed\n") << unnamed.Output();
}
#endif
