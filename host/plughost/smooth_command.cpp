// plughost smooth: runs the smoothing command of the smooth plug-in on an OBJ mesh the way a user
// would (pick the command, set the dialog's gadgets, press its button) and writes the result.
// Also the smoothing sample of plughost samples.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_dialog.h"
#include "session.h"
#include "smoothids.h"

namespace plughost {
namespace {

// The dialog's gadgets; the dialog itself checks the values it accepts.
const std::vector<SettingDef> kSettings = {
    {"strength", SMOOTH_STRENGTH, SettingType::kReal, {}, {}},
    {"iterations", SMOOTH_ITERATIONS, SettingType::kLong, {}, {}},
    {"weighting", SMOOTH_MODE, SettingType::kLong, {}, {}},
    {"boundary", SMOOTH_FIXBORDER, SettingType::kBool, {}, {}},
    {"squared", SMOOTH_SQUARED, SettingType::kBool, {}, {}},
};

// Parses "3,5-9,12" into runs of a selection; "all" selects 0 .. count - 1. Indices must name
// elements of the mesh: a selection beyond it would smooth nothing and still report success.
bool ParseIndices(const std::string& text, LONG count, BaseSelect* sel) {
  if (text == "all") return count <= 0 || sel->SelectAll(0, count - 1);
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t comma = text.find(',', pos);
    const std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    char* end = nullptr;
    const long a = std::strtol(item.c_str(), &end, 10);
    long b = a;
    if (end == item.c_str() || a < 0) return false;
    if (*end == '-') {
      const char* start = end + 1;
      b = std::strtol(start, &end, 10);
      if (end == start || b < a) return false;
    }
    if (*end != '\0' || b >= count) return false;
    sel->SelectAll(LONG(a), LONG(b));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return true;
}

// Loads the smooth plug-in, puts op (given away) into a new active document in `mode`, and runs
// the command through its dialog. The selection must already be on op. Answers the exit code; on
// success *result is a copy of the smoothed object.
int RunCommand(MeshPtr op, LONG mode, const std::vector<Setting>& settings, const Context& ctx, MeshPtr* result) {
  if (!LoadDeliverable(ctx.defaultPluginDir, "smooth")) return 1;
  SessionDocument doc;
  if (!doc.Get()) return 1;
  PolygonObject* obj = op.release();
  doc->InsertObject(obj, nullptr, nullptr);
  doc->SetActiveObject(obj);
  doc->SetMode(mode);
  if (!hostctl::PickCommand(ID_SMOOTHCMD, doc.Get()) || hostctl::OpenDialogs().empty()) {
    std::fprintf(stderr, "the smoothing command did not open its dialog\n");
    return 1;
  }
  GeDialog* dlg = hostctl::OpenDialogs().back();
  int rc = 0;
  for (const Setting& s : settings) {
    if (!hostctl::UserSetGadget(*dlg, s.def->id, s.value)) {
      std::fprintf(stderr, "the dialog refused the value for gadget %d (%s)\n", s.def->id, Quote(s.token).c_str());
      rc = 2;
    }
  }
  if (rc != 0) return rc;
  if (!hostctl::IsGadgetEnabled(*dlg, SMOOTH_BUTTON)) {
    std::fprintf(stderr, "the smoothing button is disabled\n");
    return 1;
  }
  if (!hostctl::UserPress(*dlg, SMOOTH_BUTTON)) {
    std::fprintf(stderr, "the smoothing command failed\n");
    return 1;
  }
  result->reset(static_cast<PolygonObject*>(obj->GetClone(0)));
  if (*result) return 0;
  std::fprintf(stderr, "out of memory\n");
  return 1;
}

LONG ModeOf(const std::string& name) {
  return name == "points" ? Mpoints : (name == "edges" ? Medges : (name == "polygons" ? Mpolygons : 0));
}

int Smooth(const std::vector<std::string>& args, const Context& ctx) {
  if (args.size() < 4) {
    std::fprintf(stderr, "smooth takes <in.obj> <out.obj> <points|edges|polygons> <indices|all> [settings]\n");
    return 2;
  }
  const LONG mode = ModeOf(args[2]);
  std::vector<Setting> settings;
  if (!ParseSettings(args, 4, kSettings, &settings)) return 2;
  if (!mode) {
    std::fprintf(stderr, "unknown selection kind %s\n", Quote(args[2]).c_str());
    return 2;
  }
  if (!CheckOutput(args[1])) return 1;
  MeshPtr op = ReadMesh(args[0]);
  if (!op) return 1;
  const LONG count = mode == Mpoints ? op->GetPointCount()
                                     : (mode == Medges ? op->GetPolygonCount() * 4 : op->GetPolygonCount());
  BaseSelect* sel = mode == Mpoints ? op->GetPointS() : (mode == Medges ? op->GetEdgeS() : op->GetPolygonS());
  if (!ParseIndices(args[3], count, sel)) {
    std::fprintf(stderr, "bad indices %s (e.g. 3,5-9 or all)\n", Quote(args[3]).c_str());
    return 2;
  }
  const std::vector<Vector> before(op->GetPointR(), op->GetPointR() + op->GetPointCount());
  MeshPtr out;
  const int rc = RunCommand(std::move(op), mode, settings, ctx, &out);
  if (rc != 0) return rc;
  return WriteMovedMesh(before, out.get(), args[1]) ? 0 : 1;
}

// The smoothing sample: a rippled 16 x 16 grid whose middle 8 x 8 polygons are smoothed; writes
// smooth_before.obj and smooth_after.obj into outdir.
int SmoothSample(const std::string& outdir, const Context& ctx) {
  const LONG n = 16;
  MeshPtr op(PolygonObject::Alloc((n + 1) * (n + 1), n * n));
  if (!op) return 1;
  for (LONG y = 0; y <= n; ++y)
    for (LONG x = 0; x <= n; ++x)
      op->GetPointW()[y * (n + 1) + x] =
          Vector(Real(x) * 10, Real(std::sin(x * 1.7) * std::cos(y * 2.3) * 4.0), Real(y) * 10);
  for (LONG y = 0; y < n; ++y)
    for (LONG x = 0; x < n; ++x) {
      const LONG a = y * (n + 1) + x;
      op->GetPolygonW()[y * n + x] = CPolygon(a, a + 1, a + n + 2, a + n + 1);
      if (x >= 4 && x < 12 && y >= 4 && y < 12) op->GetPolygonS()->Select(y * n + x);
    }
  const std::string before = (std::filesystem::path(outdir) / "smooth_before.obj").string();
  const std::string after = (std::filesystem::path(outdir) / "smooth_after.obj").string();
  if (!WriteMesh(op.get(), before)) return 1;
  std::vector<Setting> settings;
  if (!ParseSettings({"strength=1"}, 0, kSettings, &settings)) return 1;
  MeshPtr out;
  const int rc = RunCommand(std::move(op), Mpolygons, settings, ctx, &out);
  if (rc != 0) return rc;
  if (!WriteMesh(out.get(), after)) return 1;
  std::printf("smoothing sample: %s, %s\n", before.c_str(), after.c_str());
  return 0;
}

}  // namespace

extern const Command kSmoothCommand = {
    "smooth", "<in.obj> <out.obj> <points|edges|polygons> <indices|all> [strength=r] "
              "[iterations=n] [weighting=3001..3005] [boundary=0|1] [squared=0|1]",
    "smooth the selected points, edges or polygons of an OBJ mesh with the smooth plug-in's "
    "command (through its dialog) and write the result as OBJ; settings are <key or id>=<value>",
    Smooth, SmoothSample, "smooth"};

}  // namespace plughost
