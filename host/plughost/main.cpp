// plughost: the stand-in host as a program. Console output of the host and the plug-ins goes to
// standard output as it happens.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>

#include "commands.h"
#include "hostctl.h"
#include "session.h"

namespace {

void Usage() {
  std::fprintf(stderr, "usage: plughost <command> [arguments]\n");
  for (const plughost::Command& c : plughost::Commands())
    std::fprintf(stderr, "  %s %s\n      %s\n", c.name, c.usage, c.help);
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
  if (argc < 2) {
    Usage();
    return 2;
  }
  for (const plughost::Command& c : plughost::Commands()) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    plughost::Context ctx;
    ctx.exeDir = ExeDir(argv[0]);
    ctx.defaultPluginDir = (std::filesystem::path(ctx.exeDir).parent_path() / "plugins").string();
    hostctl::EchoConsole(true);
    // Every output is held until the command is done; an error, an exception or Ctrl-C leaves
    // what was there.
    plughost::CommandRun run;
    int rc = 1;
    try {
      rc = c.run(std::vector<std::string>(argv + 2, argv + argc), ctx);
    } catch (const std::bad_alloc&) {
      // The host's own bookkeeping (strings, tables, the OBJ text) uses the C++ heap.
      std::fprintf(stderr, "out of memory\n");
      rc = 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      rc = 1;
    } catch (...) {
      std::fprintf(stderr, "an unexpected error\n");
      rc = 1;
    }
    rc = run.Finish(rc);
    hostctl::ShutdownHost();
    std::fflush(stdout);
    return rc;
  }
  std::fprintf(stderr, "plughost: unknown command %s\n", plughost::Quote(argv[1]).c_str());
  Usage();
  return 2;
}
