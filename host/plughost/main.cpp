// plughost: the stand-in host as a program. Console output of the host and the plug-ins goes to
// standard output as it happens.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "commands.h"
#include "hostctl.h"
#include "session.h"

namespace {

void Usage() {
  std::fprintf(stderr, "usage: plughost <command> [arguments] [--memory <MB>]\n");
  std::fprintf(stderr,
               "  --memory <MB>, with every command: the most host memory the run may take, in MiB "
               "(default: half of the machine's memory); a run that needs more fails with \"out of memory\"\n");
  for (const plughost::Command& c : plughost::Commands())
    std::fprintf(stderr, "  %s %s\n      %s\n", c.name, c.usage, c.help);
}

// Half of the machine's physical memory, the cap a run gets unless it asks for another.
LLONG DefaultMemoryCap() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && size > 0 ? LLONG(pages) * LLONG(size) / 2 : 0;
}

// Takes `--memory <MB>` out of args wherever it stands (a later one wins) and sets *bytes. False
// after printing why when its value is missing or not a whole number of MiB from 1 on.
bool TakeMemoryOption(std::vector<std::string>& args, LLONG* bytes) {
  for (size_t i = 0; i < args.size();) {
    if (args[i] != "--memory") {
      ++i;
      continue;
    }
    LONG mb = 0;
    if (i + 1 >= args.size() || !plughost::ParseLongArg(args[i + 1], &mb) || mb < 1) {
      std::fprintf(stderr, "plughost: --memory needs a whole number of MiB, 1 or more%s%s\n",
                   i + 1 < args.size() ? ", not " : "", i + 1 < args.size() ? plughost::Quote(args[i + 1]).c_str() : "");
      return false;
    }
    *bytes = LLONG(mb) << 20;
    args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i + 2));
  }
  return true;
}

std::string ExeDir(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::filesystem::path p = n > 0 ? std::filesystem::path(std::string(buf, size_t(n)))
                                  : std::filesystem::absolute(argv0);
  return p.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  LLONG cap = DefaultMemoryCap();
  if (!TakeMemoryOption(args, &cap)) return 2;
  if (args.empty()) {
    Usage();
    return 2;
  }
  for (const plughost::Command& c : plughost::Commands()) {
    if (args[0] != c.name) continue;
    plughost::Context ctx;
    ctx.exeDir = ExeDir(argv[0]);
    ctx.defaultPluginDir = (std::filesystem::path(ctx.exeDir).parent_path() / "plugins").string();
    hostctl::EchoConsole(true);
    hostctl::SetMemoryCap(cap);
    int rc = 1;
    try {
      rc = c.run(std::vector<std::string>(args.begin() + 1, args.end()), ctx);
    } catch (const std::bad_alloc&) {
      // The host's own bookkeeping (strings, tables, the OBJ text) uses the C++ heap; its large
      // buffers come from the host allocator and throw this when the cap refuses them.
      if (hostctl::CapRefusals() == 0) std::fprintf(stderr, "out of memory\n");
      rc = 1;
    }
    // A plug-in that was refused memory may have given up quietly or made less than asked for;
    // the host wrote nothing since (its writer refuses), and the run fails.
    if (hostctl::CapRefusals() > 0) {
      std::fprintf(stderr, "out of memory: the run needed more than %lld MiB (--memory <MB> sets the cap)\n",
                   static_cast<long long>(cap >> 20));
      rc = 1;
    }
    hostctl::ShutdownHost();
    std::fflush(stdout);
    return rc;
  }
  std::fprintf(stderr, "plughost: unknown command %s\n", plughost::Quote(args[0]).c_str());
  Usage();
  return 2;
}
