/*
 * Holds the table of sub-commands and defines three of its rows: list, samples and help.
 * Commands() builds the table once, putting the samples row second with its --only choices taken
 * from the other rows' samples. FindCommand, PrintOverview and PrintHelp all read that table.
 * Samples walks it in table order, runs each sample whose deliverables are built, and turns what
 * each sample reports into one line.
 */
#include "commands.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "arguments.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "idsettings.h"
#include "outputs.h"
#include "plugins.h"
#include "reporting.h"

namespace plughost {

// The rows, each defined in its command's file.
extern const Command kViewCommand, kSmoothCommand, kDeformCommand, kKelvaneCommand, kRenderCommand, kGenerateCommand,
    kBelmoryCommand, kMiskelCommand, kDurnetCommand, kVarnixCommand, kPostCommand, kVolumeCommand, kPlaxorCommand;

namespace {

// An empty description or icon name prints as "-", so every field of a listed registration still
// shows a token.
std::string OrDash(const String& s) { return s.Content() ? Utf8(s.std()) : std::string("-"); }

int List(const Args& args, const Context& ctx) {
  // A folder given on the command line replaces the build's plug-ins folder.
  const std::string folder = args.positional.empty() ? ctx.defaultPluginDir : args.positional[0].text;
  // A tree without plug-ins has no plug-ins folder yet; only a folder asked for must exist.
  if (args.positional.empty() && !std::filesystem::is_directory(folder)) {
    Report("No plug-ins built yet (%s)", folder.c_str());
    return 0;
  }
  hostctl::LoadResult r = hostctl::LoadPluginsIn(folder);
  // AllPluginRecords is read after loading, so it lists every registration present by then, not
  // only those from this folder's modules.
  for (const PluginRecord* p : AllPluginRecords()) {
    Report("%d %s \"%s\" description=%s icon=%s", p->id, PluginKindName(p->kind), Utf8(p->name.std()).c_str(),
           OrDash(p->description).c_str(), OrDash(p->iconName).c_str());
  }
  // An entry that could not be read may have held a module: the list is not known to be whole.
  if (r.skipped > 0)
    Report("%d module(s) loaded, %d failed, %d folder %s skipped", r.loaded, r.failed, r.skipped,
           r.skipped == 1 ? "entry" : "entries");
  else Report("%d module(s) loaded, %d failed", r.loaded, r.failed);
  // A skipped folder entry fails the run just as a failed module does, even when every module that
  // was read loaded.
  return r.failed > 0 || r.skipped > 0 ? 1 : 0;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  // The separator goes only between parts: {"wrote a", "wrote b"} gives "wrote a; wrote b", and no
  // parts give "".
  for (const std::string& p : parts) text += (text.empty() ? "" : "; ") + p;
  return text;
}

// The names of a list option's value ("smooth,plaxor"), which the parser has checked.
std::set<std::string> Names(const std::string& list) {
  std::set<std::string> names;
  std::istringstream in(list);
  // The value is split at each comma, and the set drops repeated names: "smooth,plaxor,smooth"
  // gives {plaxor, smooth}.
  for (std::string name; std::getline(in, name, ',');) names.insert(name);
  return names;
}

int Samples(const Args& args, const Context& ctx) {
  const std::string outdir = args.positional[0].text;
  // --only keeps the samples of the deliverables it names, still in table order.
  const ArgValue* only = args.Option("--only");
  // Without --only the set stays empty, but it is never consulted then, because the test below
  // checks `only` first.
  const std::set<std::string> wanted = only ? Names(only->text) : std::set<std::string>();
  if (!MakeOutputFolder(outdir)) return 1;
  // Each sample writes its own files into the folder and makes one line of what it wrote. The
  // files go into place only when every sample succeeded, so the first failure ends the run and
  // decides the exit code.
  int rc = 0;
  for (const Command& c : Commands()) {
    for (const Sample& s : c.samples) {
      // The check sits at the top of each pass, so after a failing sample or an interrupt no later
      // sample starts, and rc is returned as it stands.
      if (rc != 0 || Interrupted()) return rc;
      // A sample is matched by its first needed deliverable only, the one it belongs to.
      if (only && !wanted.count(s.needs.front())) continue;
      const char* missing = nullptr;
      for (const char* d : s.needs)
        if (!missing && !std::filesystem::exists(DeliverableModule(ctx.defaultPluginDir, d))) missing = d;
      if (missing) {
        Report("%s sample skipped: %s is not built", s.name, missing);
        continue;
      }
      std::vector<std::string> lines;
      // While the sample runs, its reports are gathered into lines instead of printed; passing
      // nullptr afterwards ends the gathering before the summary line is reported.
      GatherReports(&lines);
      const int r = s.write(outdir, ctx);
      GatherReports(nullptr);
      if (r == 0) {
        Report("%s sample: %s", s.name, Joined(lines).c_str());
      } else {
        // An interrupted run prints no failure message, but the sample's exit code still becomes
        // the run's.
        if (!Interrupted()) std::fprintf(stderr, "the %s sample failed\n", s.name);
        rc = r;
      }
    }
  }
  return rc;
}

int Help(const Args& args, const Context& ctx) {
  if (args.positional.empty()) {
    PrintOverview(stdout);
    return 0;
  }
  const std::string& name = args.positional[0].text;
  const Command* cmd = FindCommand(name);
  if (!cmd) {
    // An unknown command name is a usage error, so the exit code is 2, not 1.
    std::fprintf(stderr, "plughost: unknown command %s\n", Quote(name).c_str());
    return 2;
  }
  std::vector<std::string> extra;
  // Every positional after the command's name goes to its describe function, for example the
  // plug-in id in `help render <id>`.
  for (size_t i = 1; i < args.positional.size(); ++i) extra.push_back(args.positional[i].text);
  return PrintHelp(*cmd, extra, ctx) ? 0 : 2;
}

const Command kListCommand = {
    "list",
    "load every *-R110.so under the folder (default: the build's plug-ins folder) and print each registration; "
    "exit 1 when a module fails to load",
    {Arg("folder", ArgKind::kFolder, "the folder to load from").Optional()},
    {},
    {},
    List,
    {}};
// The samples row, whose --only takes the deliverables the other rows' samples belong to, sorted
// and written as choices ("atmosphere|belmory|..."); the text lives as long as the table.
Command SamplesCommand(const std::vector<Command>& rows) {
  std::set<std::string> names;
  for (const Command& c : rows)
    for (const Sample& s : c.samples) names.insert(s.needs.front());
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : "|") + n;
  // The static copy keeps the text alive so that the pointer from c_str() given to Choices stays
  // valid; it is set on the first call, which Commands() makes only once.
  static const std::string choices = text;
  return {"samples",
          "make the folder and write every built-in sample into it, or only those of the deliverables --only names, "
          "one line each (or a line saying it was skipped because its plug-in is not built)",
          {Arg("outdir", ArgKind::kFolder, "the folder for the samples' files")},
          {Arg("--only", ArgKind::kChoiceList, "write only the samples of these deliverables")
               .Choices(choices.c_str())
               .Shows("deliverable[,...]")},
          {},
          Samples,
          {}};
}
const Command kHelpCommand = {
    "help",
    "print the list of commands, or a command's arguments, options and settings; with a plug-in id after "
    "render, generate, post or volume (or deformer=<id> after deform), that plug-in's parameters and ranges",
    {Arg("command", ArgKind::kText, "the command to describe").Optional(),
     Arg("plug-in", ArgKind::kText, "what the command's settings set").Optional().Repeats()},
    {},
    {},
    Help,
    {}};

std::string Pad(const std::string& text, size_t width) {
  // Pads to the column width, or adds two spaces when the text already fills it: Pad("<in.obj>",
  // 16) appends 8 spaces, and a 20-character name gets 2.
  return text.size() >= width ? text + "  " : text + std::string(width - text.size(), ' ');
}

}  // namespace

const std::vector<Command>& Commands() {
  // The table is built on the first call and then shared by every later call.
  static const std::vector<Command> table = [] {
    std::vector<Command> rows = {kListCommand,    kHelpCommand,     kViewCommand,    kSmoothCommand,
                                 kDeformCommand,  kKelvaneCommand,  kRenderCommand,  kGenerateCommand,
                                 kBelmoryCommand, kMiskelCommand,   kDurnetCommand,  kVarnixCommand,
                                 kPostCommand,    kVolumeCommand,   kPlaxorCommand};
    // The samples row is made from the other rows before it is inserted, then placed after list,
    // giving the order list, samples, help, view and so on.
    rows.insert(rows.begin() + 1, SamplesCommand(rows));
    return rows;
  }();
  return table;
}

const Command* FindCommand(const std::string& name) {
  // The first row whose name matches exactly wins; matching is case-sensitive.
  for (const Command& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

void PrintOverview(std::FILE* to) {
  std::fprintf(to, "usage: plughost <command> [arguments]   (plughost help <command> for one command)\n");
  std::fprintf(to, "  [--memory MB] with any command: the most host memory the run may take, in MiB (default: half of the "
                   "machine's memory); a run that needs more fails with \"out of memory\" and writes nothing. It caps the host's "
                   "allocator (meshes, images, the solver's blocks); the program itself, what plug-ins take with new or "
                   "standard containers, the host's bookkeeping and a view's drawing come on top\n");
  for (const Command& c : Commands()) std::fprintf(to, "  %s %s\n      %s\n", c.name, Usage(c).c_str(), c.help);
}

bool PrintHelp(const Command& cmd, const std::vector<std::string>& extra, const Context& ctx) {
  ParamTable table;
  // Without a describe function, `described` is false and the table stays empty.
  const bool described = cmd.describe && cmd.describe(extra, ctx, &table);
  // A plug-in named that cannot be described was a mistake, said on standard error already.
  if (cmd.describe && !described && !extra.empty()) return false;
  std::printf("usage: plughost %s %s\n  %s\n", cmd.name, Usage(cmd).c_str(), cmd.help);
  if (!cmd.positionals.empty()) std::printf("arguments:\n");
  for (const ArgSpec& p : cmd.positionals)
    std::printf("  %s%s (%s)\n", Pad(std::string("<") + p.name + ">", 16).c_str(), p.help, KindText(p).c_str());
  std::printf("options:\n");
  std::vector<ArgSpec> options = cmd.options;
  // The options every command accepts are listed after the command's own options.
  options.insert(options.end(), CommonOptions().begin(), CommonOptions().end());
  for (const ArgSpec& o : options) {
    // A flag takes no value, so no kind is shown in brackets for it.
    const std::string kind = o.kind == ArgKind::kFlag ? "" : " (" + KindText(o) + ")";
    std::printf("  %s%s%s\n", Pad(o.name, 16).c_str(), o.help, kind.c_str());
  }
  if (!cmd.settings.Any()) return true;
  std::printf("settings, <key or id>=<value>:\n");
  for (const SettingSpec& s : cmd.settings.keys) {
    // An id of 0 marks a key that sets no parameter, so no parameter number is printed.
    const std::string id = s.id != 0 ? " (parameter " + std::to_string(s.id) + ")" : "";
    const std::string range = KeyRange(s).Text();
    // A refused key shows only why it is refused, without its help text, range or needs.
    const std::string help = s.refused ? std::string("refused: ") + s.refused
                                       : std::string(s.help) + (range.empty() ? "" : ", " + range) +
                                             (s.needsShows ? std::string(", only with ") + s.needsShows : "");
    std::printf("  %s%s%s\n", Pad(std::string(s.key) + "=" + s.shows, 24).c_str(), help.c_str(), id.c_str());
  }
  // When the plug-in was described, its own parameters and ranges are printed; otherwise a command
  // that accepts ids prints one line on how to list them.
  if (described) {
    std::printf("%ss of %s with their ranges:\n%s", table.noun.c_str(), table.owner.c_str(),
                ParamHelp(table, cmd.settings).c_str());
  } else if (cmd.settings.byId) {
    std::printf("  <id>=<value>            any parameter the plug-in's description shows, checked against its type and "
                "range; plughost help %s <plug-in id> lists them\n",
                cmd.name);
  }
  return true;
}

}  // namespace plughost
