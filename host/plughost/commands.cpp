#include "commands.h"

#include <cstdio>
#include <filesystem>

#include "c4d_registry.h"
#include "hostctl.h"
#include "session.h"

namespace plughost {

// The rows, each defined in its command's file.
extern const Command kViewCommand, kSmoothCommand, kDeformCommand, kKelvaneCommand, kRenderCommand, kGenerateCommand,
    kBelmoryCommand, kMiskelCommand, kDurnetCommand, kVarnixCommand, kPostCommand, kVolumeCommand, kPlaxorCommand;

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
  if (!MakeOutputFolder(args[0])) return 1;
  // Each sample writes its own files into the folder. The files go into place only when every
  // sample succeeded, so the first failure ends the run and decides the exit code.
  int rc = 0;
  for (const Command& c : Commands()) {
    if (!c.sample) continue;
    if (rc != 0 || Interrupted()) break;
    if (c.sampleNeeds && !std::filesystem::exists(DeliverableModule(ctx.defaultPluginDir, c.sampleNeeds))) {
      std::printf("%s sample skipped: %s is not built\n", c.name, c.sampleNeeds);
      continue;
    }
    rc = c.sample(args[0], ctx);
  }
  return rc;
}

const Command kListCommand = {
    "list", "[folder]",
    "load every *-R110.so under folder (default: the build's plug-ins folder) and print each "
    "registration; exit 1 when a module fails to load",
    List, nullptr};
const Command kSamplesCommand = {"samples", "<outdir>", "render the built-in sample scenes into outdir", Samples,
                                 nullptr};

}  // namespace

const std::vector<Command>& Commands() {
  static const std::vector<Command> table = {kListCommand,   kSamplesCommand, kViewCommand,  kSmoothCommand,
                                             kDeformCommand, kKelvaneCommand, kRenderCommand, kGenerateCommand,
                                             kBelmoryCommand, kMiskelCommand, kDurnetCommand, kVarnixCommand, kPostCommand, kVolumeCommand, kPlaxorCommand};
  return table;
}

}  // namespace plughost
