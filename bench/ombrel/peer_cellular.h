// The yardstick for Voronoi3d: a plain cellular noise as single-header noise libraries write it.
// One feature point per unit cell, jittered by a 256-entry table picked by an integer hash of the
// cell; the 27 cells around the sample's nearest lattice point are searched for F1 and F2 by
// squared distance, with one root each at the end. Written for the benchmark only.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace peer {

struct JitterTable {
  float at[256][3];
  JitterTable() {
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
    for (auto& point : at)
      for (float& c : point) c = jitter(engine);
  }
};

inline void Cellular(float x, float y, float z, float& f1, float& f2) {
  static const JitterTable table;
  const int xr = int(std::lrint(x)), yr = int(std::lrint(y)), zr = int(std::lrint(z));
  const uint32_t primeX = 501125321u, primeY = 1136930381u, primeZ = 1720413743u;
  float d1 = 1e10f, d2 = 1e10f;
  uint32_t hx = uint32_t(xr - 1) * primeX;
  for (int xi = xr - 1; xi <= xr + 1; ++xi, hx += primeX) {
    uint32_t hy = uint32_t(yr - 1) * primeY;
    for (int yi = yr - 1; yi <= yr + 1; ++yi, hy += primeY) {
      uint32_t hz = uint32_t(zr - 1) * primeZ;
      for (int zi = zr - 1; zi <= zr + 1; ++zi, hz += primeZ) {
        const float* j = table.at[((hx ^ hy ^ hz) * 0x27d4eb2du >> 15) & 255];
        const float dx = float(xi) + j[0] - x, dy = float(yi) + j[1] - y, dz = float(zi) + j[2] - z;
        const float d = dx * dx + dy * dy + dz * dz;
        d2 = d < d2 ? (d < d1 ? d1 : d) : d2;
        d1 = d < d1 ? d : d1;
      }
    }
  }
  f1 = std::sqrt(d1);
  f2 = std::sqrt(d2);
}

}  // namespace peer
