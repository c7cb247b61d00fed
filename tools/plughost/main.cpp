// plughost: the stand-in host as a program. Standard output holds the commands' results; errors,
// progress and the console of the host and the plug-ins (each line "console: <line>") go to
// standard error.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "hostctl.h"
#include "outputs.h"
#include "reporting.h"

namespace {

std::string ExeDir(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::filesystem::path p = n > 0 ? std::filesystem::path(std::string(buf, size_t(n)))
                                  : std::filesystem::absolute(argv0);
  return p.parent_path().string();
}

// Half of the machine's physical memory, the cap a run gets unless --memory sets another.
LLONG DefaultMemoryCap() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && size > 0 ? LLONG(pages) * LLONG(size) / 2 : 0;
}

// Runs the command with the host up, and shuts the host down after it.
int Run(const plughost::Command& cmd, const std::vector<std::string>& tokens, const plughost::Context& ctx) {
  plughost::ShowConsole();
  // Every output is held until the command is done; an error, an exception or Ctrl-C leaves what
  // was there.
  plughost::CommandRun run;
  int rc = 1;
  LLONG cap = 0;
  try {
    // --help anywhere asks for the command's help: no argument starting with "--" is ever a file.
    std::vector<std::string> extra;
    bool help = false;
    for (const std::string& t : tokens) {
      if (t == "--help") help = true;
      else if (t.compare(0, 2, "--") != 0) extra.push_back(t);
    }
    plughost::Args args;
    if (help) {
      rc = plughost::PrintHelp(cmd, extra, ctx) ? 0 : 2;
    } else if (!plughost::ParseArgs(cmd, tokens, &args)) {
      rc = 2;
    } else {
      plughost::ShowProgress(args.Has("--progress"));
      const plughost::ArgValue* memory = args.Option("--memory");
      cap = memory ? LLONG(memory->Whole()) << 20 : DefaultMemoryCap();
      hostctl::SetMemoryCap(cap);
      rc = cmd.run(args, ctx);
    }
  } catch (const std::bad_alloc&) {
    // The host's own bookkeeping (strings, tables, the OBJ text) uses the C++ heap; its large
    // buffers come from the host allocator and throw this when the cap refuses them.
    if (hostctl::CapRefusals() == 0) plughost::PrintOutOfMemory();
    rc = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    rc = 1;
  } catch (...) {
    std::fprintf(stderr, "an unexpected error\n");
    rc = 1;
  }
  // A plug-in that was refused memory may have given up quietly or made less than asked for: the
  // run fails, and Finish puts none of its outputs in place.
  if (hostctl::CapRefusals() > 0) {
    std::fprintf(stderr, "out of memory: the run needed more than %lld MiB (--memory <MB> sets the cap)\n",
                 static_cast<long long>(cap >> 20));
    rc = 1;
  }
  rc = run.Finish(rc);
  hostctl::ShutdownHost();
  std::fflush(stdout);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    plughost::PrintOverview(stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    plughost::PrintOverview(stdout);
    return 0;
  }
  // --memory may also come before the command; it joins the command's options from there.
  const bool memoryFirst = std::strcmp(argv[1], "--memory") == 0;
  // --help asks for the help wherever it stands, as on a command's line.
  if (memoryFirst && ((argc > 2 && std::strcmp(argv[2], "--help") == 0) ||
                      (argc > 3 && std::strcmp(argv[3], "--help") == 0))) {
    plughost::PrintOverview(stdout);
    return 0;
  }
  // A token starting with "--" is never a value, as the parser has it among the arguments.
  if (memoryFirst && argc > 2 && std::strncmp(argv[2], "--", 2) == 0) {
    for (const plughost::ArgSpec& o : plughost::CommonOptions())
      if (std::strcmp(o.name, "--memory") == 0)
        std::fprintf(stderr, "--memory wants %s\n", plughost::KindText(o).c_str());
    return 2;
  }
  if (memoryFirst && argc <= 3) {
    std::fprintf(stderr, "plughost: --memory <MB> wants a command after it\n");
    return 2;
  }
  const int first = memoryFirst ? 3 : 1;
  // The parser says this of an option given twice among the arguments; before the command too.
  if (memoryFirst && std::strcmp(argv[first], "--memory") == 0) {
    std::fprintf(stderr, "--memory is given twice\n");
    return 2;
  }
  const plughost::Command* cmd = plughost::FindCommand(argv[first]);
  if (!cmd) {
    std::fprintf(stderr, "plughost: unknown command %s\n", plughost::Quote(argv[first]).c_str());
    plughost::PrintOverview(stderr);
    return 2;
  }
  plughost::Context ctx;
  ctx.exeDir = ExeDir(argv[0]);
  ctx.defaultPluginDir = (std::filesystem::path(ctx.exeDir).parent_path() / "plugins").string();
  std::vector<std::string> tokens(argv + first + 1, argv + argc);
  tokens.insert(tokens.end(), argv + 1, argv + first);
  return Run(*cmd, tokens, ctx);
}
