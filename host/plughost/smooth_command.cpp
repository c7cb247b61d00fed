// plughost smooth: runs the smoothing command of the smooth plug-in on an OBJ mesh the way a user
// would (pick the command, set the dialog's gadgets, press its button) and writes the result.
// Also the smoothing sample of plughost samples.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_scene_control.h"
#include "commands.h"
#include "hostctl.h"
#include "hostctl_dialog.h"

namespace plughost {
namespace {

constexpr LONG kSmoothCommand = 1016317;
constexpr LONG kSmoothButton = 200000;

// Dialog gadgets and the values the user types into them.
struct GadgetValue {
  LONG id;
  GeData value;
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

// "name=value" settings of the command line, as gadget values.
bool ParseSetting(const std::string& arg, GadgetValue* out) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos) return false;
  const std::string key = arg.substr(0, eq), text = arg.substr(eq + 1);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(v)) return false;
  const bool integer = std::fabs(v) < 2147483647.0;  // fits a LONG; the dialog checks the rest
  if (key == "strength") *out = {1000, GeData(Real(v))};
  else if (key == "iterations" && integer) *out = {2000, GeData(LONG(v))};
  else if (key == "weighting" && integer) *out = {3000, GeData(LONG(v))};
  else if (key == "boundary") *out = {4000, GeData(LONG(v != 0))};
  else if (key == "squared") *out = {6000, GeData(LONG(v != 0))};
  else return false;
  return true;
}

// Loads the smooth plug-in, puts op (given away) into a new active document in `mode`, and runs
// the command through its dialog. The selection must already be on op. Answers the exit code; on
// success *result is a copy of the smoothed object (caller owns it).
int RunCommand(PolygonObject* op, LONG mode, const std::vector<GadgetValue>& gadgets, const Context& ctx,
               PolygonObject** result) {
  const std::string module = ctx.defaultPluginDir + "/smooth/smooth-R110.so";
  if (!hostctl::LoadPlugin(module)) {
    PolygonObject::Free(op);
    std::fprintf(stderr, "the smooth plug-in did not load (%s)\n", module.c_str());
    return 1;
  }
  BaseDocument* doc = BaseDocument::Alloc();
  if (!doc) {
    PolygonObject::Free(op);
    return 1;
  }
  InsertBaseDocument(doc);
  SetActiveDocument(doc);
  doc->InsertObject(op, nullptr, nullptr);
  doc->SetActiveObject(op);
  doc->SetMode(mode);
  int rc = 0;
  GeDialog* dlg = nullptr;
  if (!hostctl::PickCommand(kSmoothCommand, doc) || hostctl::OpenDialogs().empty()) {
    std::fprintf(stderr, "the smoothing command did not open its dialog\n");
    rc = 1;
  } else {
    dlg = hostctl::OpenDialogs().back();
    for (const GadgetValue& g : gadgets) {
      if (!hostctl::UserSetGadget(*dlg, g.id, g.value)) {
        std::fprintf(stderr, "the dialog refused the value for gadget %d\n", g.id);
        rc = 2;
      }
    }
    if (rc == 0 && !hostctl::UserPress(*dlg, kSmoothButton)) {
      std::fprintf(stderr, "the smoothing button is disabled\n");
      rc = 1;
    }
  }
  if (rc == 0) *result = static_cast<PolygonObject*>(op->GetClone(0));
  if (rc == 0 && !*result) rc = 1;
  hostctl::FreeAllDocuments();
  return rc;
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
  std::vector<GadgetValue> gadgets;
  for (size_t i = 4; i < args.size(); ++i) {
    GadgetValue g;
    if (!ParseSetting(args[i], &g)) {
      std::fprintf(stderr, "bad setting \"%s\" (strength=r iterations=n weighting=3001..3005 boundary=0|1 squared=0|1)\n", args[i].c_str());
      return 2;
    }
    gadgets.push_back(g);
  }
  if (!mode) {
    std::fprintf(stderr, "unknown selection kind \"%s\"\n", args[2].c_str());
    return 2;
  }
  std::string error;
  PolygonObject* op = hostctl::ReadObjFile(args[0], &error);
  if (!op) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const LONG count = mode == Mpoints ? op->GetPointCount()
                                     : (mode == Medges ? op->GetPolygonCount() * 4 : op->GetPolygonCount());
  BaseSelect* sel = mode == Mpoints ? op->GetPointS() : (mode == Medges ? op->GetEdgeS() : op->GetPolygonS());
  if (!ParseIndices(args[3], count, sel)) {
    PolygonObject::Free(op);
    std::fprintf(stderr, "bad indices \"%s\" (e.g. 3,5-9 or all)\n", args[3].c_str());
    return 2;
  }
  const std::vector<Vector> before(op->GetPointR(), op->GetPointR() + op->GetPointCount());
  PolygonObject* out = nullptr;
  int rc = RunCommand(op, mode, gadgets, ctx, &out);
  if (rc != 0) return rc;
  LONG moved = 0;
  for (LONG i = 0; i < out->GetPointCount(); ++i) {
    const Vector& a = before[size_t(i)];
    const Vector& b = out->GetPointR()[i];
    moved += (a.x != b.x || a.y != b.y || a.z != b.z) ? 1 : 0;
  }
  if (!hostctl::WriteObjFile(out, args[1], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    rc = 1;
  } else {
    std::printf("%d of %d points moved; wrote %s\n", moved, out->GetPointCount(), args[1].c_str());
  }
  PolygonObject::Free(out);
  return rc;
}

}  // namespace

extern const Command kSmoothCommandRow = {
    "smooth", "<in.obj> <out.obj> <points|edges|polygons> <indices|all> [strength=r] "
              "[iterations=n] [weighting=3001..3005] [boundary=0|1] [squared=0|1]",
    "smooth the selected points, edges or polygons of an OBJ mesh with the smooth plug-in's "
    "command (through its dialog) and write the result as OBJ",
    Smooth};

// The smoothing sample: a rippled 16 x 16 grid whose middle 8 x 8 polygons are smoothed; writes
// smooth_before.obj and smooth_after.obj into outdir.
int SmoothSample(const std::string& outdir, const Context& ctx) {
  const LONG n = 16;
  PolygonObject* op = PolygonObject::Alloc((n + 1) * (n + 1), n * n);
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
  std::string error;
  if (!hostctl::WriteObjFile(op, before, &error)) {
    PolygonObject::Free(op);
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  PolygonObject* out = nullptr;
  const int rc = RunCommand(op, Mpolygons, {{1000, GeData(Real(1.0f))}}, ctx, &out);
  if (rc != 0) return rc;
  const Bool ok = hostctl::WriteObjFile(out, after, &error);
  PolygonObject::Free(out);
  if (!ok) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("smoothing sample: %s, %s\n", before.c_str(), after.c_str());
  return 0;
}

}  // namespace plughost
