// Resource folders: the string table, descriptions and dialogs, and the handling of bad files.
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "c4d.h"
#include "hostctl_dialog.h"
#include "plugin_test_util.h"
#include "temp_folder.h"

using namespace plugintest;

namespace {

// A plug-in folder in a fresh temporary directory, removed afterwards.
class ResourceFolder : public ::testing::Test {
 protected:
  // An empty path means the temporary folder could not be made. res is created up front because
  // Init looks inside <folder>/res, as MissingFolderFails shows.
  void SetUp() override {
    ASSERT_FALSE(folder_.path.empty());
    dir_ = folder_.path;
    std::filesystem::create_directories(dir_ + "/res");
    hostctl::ClearConsole();
  }
  // Parent folders are created first, so nested names such as description/Osample.json can be
  // written. The temporary stream is flushed and closed at the end of the statement.
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path p = dir_ + "/res/" + relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // This returns the plug-in folder itself, not its res subfolder.
  Filename Folder() const { return Filename(String(dir_)); }
  TempFolder folder_;
  std::string dir_;
};

TEST_F(ResourceFolder, LoadsStringsDescriptionsAndDialogs) {
  // Keys are decimal text and may be negative. An empty value is allowed and reads the same as an
  // unknown id.
  Write("strings.json", R"({"1000": "Kelvane", "-5": "minus five", "2000": ""})");
  // Obase is never written, yet the include below is still recorded, so includes are kept by name
  // when the file is loaded.
  Write("description/Osample.json", R"({
    "include": ["Obase"],
    "parameters": [
      {"id": 900, "type": "group", "name": "Main", "columns": 2},
      {"id": 1000, "type": "long", "name": "Mode", "group": 900, "default": 2,
       "cycle": [{"id": 1, "name": "A"}, {"id": 2, "name": "B"}]},
      {"id": 1001, "type": "real", "default": 0.25, "min": -1, "max": 1, "step": 0.05, "unit": "percent"},
      {"id": 1002, "type": "bool", "default": true, "animatable": false},
      {"id": 1003, "type": "color", "default": [1, 0.5, 0]},
      {"id": 1004, "type": "filename", "default": "a/b.png", "hidden": true},
      {"id": 1005, "type": "custom", "customtype": 1009290}
    ]})");
  Write("dialogs/100000.json", R"({"title": "Smooth", "items": [
      {"type": "group", "columns": 2, "items": [{"type": "static", "text": "Steps"},
                                                {"type": "editnumber", "id": 1000}]},
      {"type": "combo", "id": 1001, "choices": [{"id": 0, "name": "Uniform"}]}]})");
  GeResource res;
  ASSERT_TRUE(res.Init(Folder())) << hostctl::ConsoleText();
  EXPECT_EQ(res.LoadString(1000), String("Kelvane"));
  EXPECT_EQ(res.LoadString(-5), String("minus five"));
  EXPECT_EQ(res.LoadString(2000), String(""));
  EXPECT_EQ(res.LoadString(1001), String(""));  // unknown ids read empty

  const DescriptionResource* d = res.FindDescription("Osample");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name, String("Osample"));
  ASSERT_EQ(d->includes.size(), 1u);
  // The group at id 900 counts as a parameter, which makes seven.
  EXPECT_EQ(d->params.size(), 7u);
  EXPECT_EQ(d->params[0].type, DTYPE_GROUP);
  EXPECT_EQ(d->params[0].columns, 2);
  const DescriptionParam* mode = d->Find(1000);
  EXPECT_EQ(mode->type, DTYPE_LONG);
  EXPECT_EQ(mode->group, 900);
  // The JSON number 2 becomes a DA_LONG because the parameter's type is long.
  EXPECT_EQ(mode->defaultValue.GetType(), DA_LONG);
  EXPECT_EQ(mode->defaultValue.GetLong(), 2);
  ASSERT_EQ(mode->cycle.size(), 2u);
  EXPECT_EQ(mode->cycle[1].first, 2);
  EXPECT_EQ(mode->cycle[1].second, String("B"));
  const DescriptionParam* real = d->Find(1001);
  EXPECT_EQ(real->defaultValue.GetType(), DA_REAL);
  EXPECT_EQ(real->defaultValue.GetReal(), 0.25f);
  EXPECT_TRUE(real->hasMin && real->hasMax);
  EXPECT_EQ(real->min, -1.0);
  EXPECT_EQ(real->step, 0.05);
  EXPECT_EQ(real->unit, DESC_UNIT_PERCENT);
  // 1001 has no "animatable" key and reads true, while 1002 sets it to false explicitly.
  EXPECT_TRUE(real->animatable);
  EXPECT_EQ(d->Find(1002)->defaultValue.GetBool(), TRUE);
  EXPECT_FALSE(d->Find(1002)->animatable);
  // The three-number array for a color default becomes a Vector.
  EXPECT_EQ(d->Find(1003)->defaultValue.GetVector(), Vector(1.0f, 0.5f, 0.0f));
  EXPECT_EQ(d->Find(1004)->defaultValue.GetFilename(), Filename("a/b.png"));
  EXPECT_TRUE(d->Find(1004)->hidden);
  EXPECT_EQ(d->Find(1005)->customType, 1009290);
  // A custom parameter without a default holds a nil value.
  EXPECT_TRUE(d->Find(1005)->defaultValue.IsNil());
  EXPECT_EQ(res.FindDescription("Oother"), nullptr);

  const DialogResource* dlg = res.FindDialog(100000);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->title, String("Smooth"));
  ASSERT_EQ(dlg->items.size(), 2u);
  // Nested items are reached through items[0].items; the group keeps its columns count of 2.
  EXPECT_EQ(dlg->items[0].columns, 2);
  ASSERT_EQ(dlg->items[0].items.size(), 2u);
  EXPECT_EQ(dlg->items[0].items[1].type, String("editnumber"));
  EXPECT_EQ(dlg->items[0].items[1].id, 1000);
  EXPECT_EQ(dlg->items[1].choices[0].second, String("Uniform"));
  EXPECT_EQ(res.FindDialog(1), nullptr);
  // The icon path is built as folder + res + name even though icon.tif was never written.
  EXPECT_EQ(res.GetIconPath("icon.tif"), Folder() + Filename("res/icon.tif"));
}

TEST_F(ResourceFolder, AFolderWithoutFilesIsAnEmptyResource) {
  GeResource res;
  ASSERT_TRUE(res.Init(Folder()));
  EXPECT_TRUE(res.IsLoaded());
  EXPECT_EQ(res.LoadString(1), String());
}

TEST_F(ResourceFolder, MissingFolderFails) {
  GeResource res;
  // A folder with no res fails with a console line naming the res path. An empty Filename also
  // fails.
  EXPECT_FALSE(res.Init(Folder() + Filename("nothing")));
  EXPECT_TRUE(ConsoleHas("Resource folder " + dir_ + "/nothing/res not found"));
  EXPECT_FALSE(res.Init(Filename()));
  EXPECT_FALSE(res.IsLoaded());
}

struct BadFile {
  const char* name;
  const char* file;
  const char* text;
  const char* message;
};

class MalformedResource : public ResourceFolder, public ::testing::WithParamInterface<BadFile> {};

// A bad file fails the whole resource with one console line that names the file and says why;
// what was loaded before is dropped.
TEST_P(MalformedResource, FailsNamingTheFile) {
  // The first Init succeeds with string 1 set to "one". After the failing Init, LoadString(1)
  // reading empty shows the earlier contents were dropped.
  const BadFile& c = GetParam();
  GeResource res;
  Write("strings.json", R"({"1": "one"})");
  ASSERT_TRUE(res.Init(Folder()));
  Write(c.file, c.text);
  // The console is cleared after the good load, so the one-line check counts only the failing
  // load's output.
  hostctl::ClearConsole();
  EXPECT_FALSE(res.Init(Folder()));
  EXPECT_FALSE(res.IsLoaded());
  EXPECT_EQ(res.LoadString(1), String());
  ASSERT_EQ(hostctl::ConsoleLines().size(), 1u);
  const std::string line = hostctl::ConsoleLines()[0];
  EXPECT_NE(line.find("Resource file " + dir_ + "/res/" + c.file + ": "), std::string::npos) << line;
  EXPECT_NE(line.find(c.message), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedResource,
    ::testing::Values(
        BadFile{"StringsSyntax", "strings.json", R"({"1000": )", "parse error"},
        BadFile{"StringsNotObject", "strings.json", R"(["a"])", "must hold an object"},
        BadFile{"StringsBadKey", "strings.json", R"({"1x": "a"})", "\"1x\" is not a 32-bit integer"},
        BadFile{"StringsKeyTooLarge", "strings.json", R"({"2147483648": "a"})", "not a 32-bit integer"},
        BadFile{"StringsValue", "strings.json", R"({"1": 5})", "string 1 is not a string"},
        BadFile{"StringsKeyTwice", "strings.json", R"({"1": "a", "2": "b", "1": "c"})",
                "key \"1\" appears twice"},
        BadFile{"StringsIdTwice", "strings.json", R"({"7": "a", "07": "b"})", "string 7 appears twice"},
        BadFile{"StringsNul", "strings.json", R"({"1000": "Kel\u0000vane"})",
                "text \"Kel\\u0000vane\" holds a NUL character"},
        BadFile{"StringsNulInKey", "strings.json", R"({"1\u0000": "a"})",
                "text \"1\\u0000\" holds a NUL character"},
        BadFile{"DescSyntax", "description/Oa.json", "{", "parse error"},
        BadFile{"DescNoParams", "description/Oa.json", "{}", "\"parameters\" must be a list"},
        BadFile{"DescUnknownType", "description/Oa.json",
                R"({"parameters": [{"id": 1, "type": "wobble"}]})", "unknown type \"wobble\""},
        BadFile{"DescNoId", "description/Oa.json", R"({"parameters": [{"type": "long"}]})",
                "needs \"id\" and \"type\""},
        BadFile{"DescIdBeyond64Bits", "description/Oa.json",
                R"({"parameters": [{"id": 18446744073709551615, "type": "long"}]})",
                "\"id\" must be a 32-bit integer"},
        BadFile{"DescLongDefaultTooLarge", "description/Oa.json",
                R"({"parameters": [{"id": 1, "type": "long", "default": 4294967296}]})",
                "default must be a 32-bit integer"},
        BadFile{"DescTwice", "description/Oa.json",
                R"({"parameters": [{"id": 1, "type": "long"}, {"id": 1, "type": "real"}]})",
                "parameter 1 appears twice"},
        BadFile{"DescMinAboveMax", "description/Oa.json",
                R"({"parameters": [{"id": 1, "type": "real", "min": 2, "max": 1}]})",
                "min is above max"},
        BadFile{"DescDefaultType", "description/Oa.json",
                R"({"parameters": [{"id": 1, "type": "real", "default": "x"}]})",
                "default must be a number"},
        BadFile{"DescVectorDefault", "description/Oa.json",
                R"({"parameters": [{"id": 1, "type": "vector", "default": [1, 2]}]})",
                "three numbers"},
        BadFile{"DescCycleOnReal", "description/Oa.json",
                R"({"parameters": [{"id": 1, "type": "real", "cycle": []}]})",
                "only long parameters have a cycle"},
        BadFile{"DescUnknownKey", "description/Oa.json",
                R"({"parameters": [{"id": 1, "type": "long", "dflt": 1}]})", "unknown key \"dflt\""},
        BadFile{"DescCustomWithoutType", "description/Oa.json",
                R"({"parameters": [{"id": 1, "type": "custom"}]})", "needs \"customtype\""},
        BadFile{"DescNameMismatch", "description/Oa.json", R"({"name": "Ob", "parameters": []})",
                "must match the file name"},
        BadFile{"DescKeyTwice", "description/Oa.json",
                R"({"parameters": [{"id": 1, "type": "real", "min": 0, "min": 5}]})",
                "key \"min\" appears twice"},
        BadFile{"DescNulInName", "description/Oa.json",
                R"({"parameters": [{"id": 1, "type": "real", "name": "Size\u0000 hidden"}]})",
                "text \"Size\\u0000 hidden\" holds a NUL character"},
        BadFile{"DialogName", "dialogs/main.json", "{}", "the file name must be the dialog id"},
        BadFile{"DialogKeyTwice", "dialogs/5.json", R"({"title": "A", "title": "B"})",
                "key \"title\" appears twice"},
        BadFile{"DialogItemType", "dialogs/5.json", R"({"items": [{"id": 1}]})",
                "needs a \"type\""},
        BadFile{"DialogIdMismatch", "dialogs/5.json", R"({"id": 6})", "must match the file name"}),
    [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

// Groups nested `depth` deep, a static text in the innermost.
std::string NestedDialog(int depth) {
  // A depth of 0 puts the static text directly in the top-level items list.
  std::string text = R"({"items": [)";
  for (int i = 0; i < depth; ++i) text += R"({"type": "group", "items": [)";
  text += R"({"type": "static", "text": "in"})";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

class LayoutProbe : public GeDialog {
 public:
  // CreateLayout does nothing, so every layout call recorded comes from LoadDialogResource.
  Bool CreateLayout() override { return TRUE; }
};

// Nesting depth is a checked limit: a dialog nested as deep as the limit loads and lays out every
// level; one level more, or the thirty thousand levels that overflowed the stack, is refused as
// any malformed file.
TEST_F(ResourceFolder, DialogGroupsNestAtMostSixtyFourDeep) {
  // The depths cover the limit itself, one level past it, and the depth from the list test.
  for (int depth : {64, 65, 30000}) {
    Write("dialogs/5.json", NestedDialog(depth));
    hostctl::ClearConsole();
    GeResource res;
    // The expected message hard-codes 64, so this comparison also ties DIALOG_MAX_GROUP_DEPTH to
    // that value.
    const bool loads = depth <= DIALOG_MAX_GROUP_DEPTH;
    EXPECT_EQ(res.Init(Folder()), loads ? TRUE : FALSE) << depth;
    if (!loads) {
      EXPECT_EQ(hostctl::ConsoleLines(), std::vector<std::string>{"Resource file " + dir_ +
                                                                  "/res/dialogs/5.json: groups nested deeper than 64"});
      continue;
    }
    LayoutProbe dlg;
    ASSERT_TRUE(dlg.LoadDialogResource(5, &res, 0)) << hostctl::ConsoleText();
    const std::vector<std::string> calls = hostctl::LayoutCalls(dlg);
    // The outer items list is not a group, and no group sets columns. Each level therefore adds
    // exactly one "GroupBegin(0, 0 columns)" and one "GroupEnd()", so both counts equal depth.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GroupBegin(0, 0 columns)"), depth);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GroupEnd()"), depth);
  }
}

// A resource file must be a regular file: a pipe would block the loading host.
TEST_F(ResourceFolder, FilesThatAreNotRegularAreMalformed) {
  // strings.json is a FIFO here.
  ASSERT_EQ(mkfifo((dir_ + "/res/strings.json").c_str(), 0600), 0);
  // A directory is given the name a description file would have.
  std::filesystem::create_directories(dir_ + "/res/description/Oa.json");
  // While both bad entries exist, only strings.json is reported, as a single line. Once it is
  // removed, the next pass reports the description directory.
  for (const char* file : {"strings.json", "description/Oa.json"}) {
    hostctl::ClearConsole();
    GeResource res;
    EXPECT_FALSE(res.Init(Folder()));
    EXPECT_EQ(hostctl::ConsoleLines(),
              std::vector<std::string>{"Resource file " + dir_ + "/res/" + file + ": not a regular file"});
    // filesystem::remove deletes the FIFO on the first pass and the now-empty directory on the
    // second.
    std::filesystem::remove(dir_ + "/res/" + file);
  }
}

}  // namespace
