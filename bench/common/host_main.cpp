// The main function of every benchmark program: runs the benchmarks asked for, then shuts the
// stand-in host down so that modules, render threads and documents a benchmark left loaded are
// released before the program's static objects go.
#include <benchmark/benchmark.h>

#include "hostctl.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  hostctl::ShutdownHost();
  return 0;
}
