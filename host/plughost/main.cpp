// plughost: the stand-in host as a program. Console output of the host and the plug-ins goes to
// standard output as it happens.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "commands.h"
#include "hostctl.h"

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
    int rc = c.run(std::vector<std::string>(argv + 2, argv + argc), ctx);
    hostctl::ShutdownHost();
    std::fflush(stdout);
    return rc;
  }
  std::fprintf(stderr, "plughost: unknown command \"%s\"\n", argv[1]);
  Usage();
  return 2;
}
