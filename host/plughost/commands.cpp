#include "commands.h"

#include <cstdio>
#include <filesystem>

#include "c4d_registry.h"
#include "hostctl.h"
#include "render_command.h"

namespace plughost {

extern const Command kViewCommand;  // view_command.cpp
extern const Command kSmoothCommandRow;  // smooth_command.cpp
extern const Command kDeformCommandRow;  // deform_command.cpp
int SmoothSample(const std::string& outdir, const Context& ctx);  // smooth_command.cpp
extern const Command kKelvaneCommandRow;  // kelvane_command.cpp
int KelvaneSample(const std::string& outdir, const Context& ctx);  // kelvane_command.cpp

namespace {

std::string OrDash(const String& s) { return s.Content() ? s.std() : std::string("-"); }

int List(const std::vector<std::string>& args, const Context& ctx) {
  if (args.size() > 1) {
    std::fprintf(stderr, "list takes at most one folder\n");
    return 2;
  }
  const std::string folder = args.empty() ? ctx.defaultPluginDir : args[0];
  // A tree without plug-ins has no plug-ins folder yet; only a folder asked for must exist.
  if (args.empty() && !std::filesystem::is_directory(folder)) {
    std::printf("No plug-ins built yet (%s)\n", folder.c_str());
    return 0;
  }
  hostctl::LoadResult r = hostctl::LoadPluginsIn(folder);
  for (const PluginRecord* p : AllPluginRecords()) {
    std::printf("%d %s \"%s\" description=%s icon=%s\n", p->id, PluginKindName(p->kind),
                p->name.c_str(), OrDash(p->description).c_str(), OrDash(p->iconName).c_str());
  }
  std::printf("%d module(s) loaded, %d failed\n", r.loaded, r.failed);
  return r.failed > 0 ? 1 : 0;
}

int Samples(const std::vector<std::string>& args, const Context& ctx) {
  if (args.size() != 1) {
    std::fprintf(stderr, "samples takes one output folder\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(args[0], ec);
  if (ec) {
    std::fprintf(stderr, "cannot make %s\n", args[0].c_str());
    return 1;
  }
  // Each sample writes its own files into the folder; the first failure decides the exit code.
  int rc = 0;
  for (int (*sample)(const std::string&, const Context&) : {SmoothSample, KelvaneSample, RenderShaderSamples}) {
    const int r = sample(args[0], ctx);
    if (rc == 0) rc = r;
  }
  return rc;
}

}  // namespace

bool ParseLongArg(const std::string& text, LONG* out) {
  Bool error = FALSE;
  const LONG v = String(text).ToLong(&error);
  if (error) return false;
  *out = v;
  return true;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> table = {
      {"list", "[folder]",
       "load every *-R110.so under folder (default: the build's plug-ins folder) and print each "
       "registration; exit 1 when a module fails to load",
       List},
      {"samples", "<outdir>", "render the built-in sample scenes into outdir", Samples},
      kViewCommand,
      kSmoothCommandRow,
      kDeformCommandRow,
      kKelvaneCommandRow,
      {"render", "<plug-in id> <out.png> [uvw|plane] [width height]",
       "render a shader plug-in over a UVW square or a plane seen by a camera into a PNG image",
       RenderCommand},
  };
  return table;
}

}  // namespace plughost
