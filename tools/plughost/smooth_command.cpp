// plughost smooth: runs the smoothing command of the smooth plug-in on an OBJ mesh the way a user
// would (pick the command, set the dialog's gadgets, press its button) and writes the result.
// Also the smoothing sample of plughost samples.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "c4d.h"
#include "commands.h"
#include "hostctl.h"
#include "hostctl_dialog.h"
#include "hostctl_scene.h"
#include "idsettings.h"
#include "outputs.h"
#include "plugins.h"
#include "reporting.h"
#include "scene.h"
#include "smoothids.h"

namespace plughost {
namespace {

// The dialog's gadgets by name; their ids are accepted as well. The dialog's own ranges and
// choices are the ones checked.
const std::vector<SettingSpec> kSettings = {
    Key("strength", SMOOTH_STRENGTH, "r",
        "how far the points move: in square scene units with weighting 3002 or 3003, independent of the mesh's "
        "size with the others; see plugins/smooth/README.md"),
    Key("iterations", SMOOTH_ITERATIONS, "n", "")
        .Refused("the smoothing command smooths one step per run; plughost deform <in.obj> <out.obj> iterations=n "
                 "repeats the step"),
    Key("weighting", SMOOTH_MODE, "3001..3005",
        "3001 uniform, 3002 inverse edge length, 3003 cotangent, 3004 face area, 3005 normalised cotangent"),
    Key("boundary", SMOOTH_FIXBORDER, "0|1", "keep the boundary points fixed"),
    Key("squared", SMOOTH_SQUARED, "0|1", "apply the operator twice"),
};

// What the indices of a mode number, in the file's numbering: points in `v` order, faces in `f`
// order, and their sides face after face as the file writes them (hostctl::ObjFaces).
struct Elements {
  const char* element;  // as the user names it
  const char* last;     // what the last index is the last of
  LONG count;
};

Elements ElementsOf(LONG mode, const PolygonObject& op, const hostctl::ObjFaces& faces) {
  if (mode == Mpoints) return {"point", "point", op.GetPointCount()};
  if (mode == Medges) return {"edge", "side", LONG(faces.edges.size())};
  return {"polygon", "face", faces.FaceCount()};
}

// Parses "3,5-9,12" into runs a .. b; "all" is 0 .. count - 1. Indices must name elements of
// the mesh: a selection beyond it would smooth nothing and still report success. False after
// printing why.
bool ParseIndices(const std::string& text, const Elements& e, std::vector<std::pair<LONG, LONG>>* runs) {
  if (text == "all") {
    if (e.count > 0) runs->emplace_back(0, e.count - 1);
    return true;
  }
  const auto bad = [&] {
    std::fprintf(stderr, "bad indices %s (e.g. 3,5-9 or all)\n", Quote(text).c_str());
    return false;
  };
  // strtol skips blanks before a number, which no other field takes.
  if (std::any_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
    return bad();
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t comma = text.find(',', pos);
    const std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    char* end = nullptr;
    const long a = std::strtol(item.c_str(), &end, 10);
    long b = a;
    const char* lastText = item.c_str();  // the last index as written, for the message
    if (end == item.c_str() || a < 0) return bad();
    if (*end == '-') {
      lastText = end + 1;
      b = std::strtol(lastText, &end, 10);
      if (end == lastText || b < a) return bad();
    }
    if (*end != '\0') return bad();
    if (b >= e.count) {
      std::fprintf(stderr, "bad indices %s: %s %s is past the last %s, %d\n", Quote(text).c_str(), e.element,
                   Clip(lastText).c_str(), e.last, e.count - 1);
      return false;
    }
    runs->emplace_back(LONG(a), LONG(b));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return true;
}

// Selects the runs of file indices on op in its host numbering: a face is every polygon it
// became, a side the host edge it became (none for a side between merged corners).
void SelectRuns(LONG mode, const std::vector<std::pair<LONG, LONG>>& runs, const hostctl::ObjFaces& faces,
                PolygonObject* op) {
  for (const auto& [a, b] : runs) {
    if (mode == Mpoints) {
      op->GetPointS()->SelectAll(a, b);
    } else if (mode == Mpolygons) {
      op->GetPolygonS()->SelectAll(faces.polygons[size_t(a)], faces.polygons[size_t(b) + 1] - 1);
    } else {
      for (LONG s = a; s <= b; ++s)
        if (faces.edges[size_t(s)] >= 0) op->GetEdgeS()->Select(faces.edges[size_t(s)]);
    }
  }
}

// The smoothing command's dialog, opened as a user opens it: the command picked in a new active
// document. Its gadgets are what the settings are checked against.
struct SmoothDialog {
  SessionDocument doc;
  GeDialog* dlg = nullptr;
};

// Loads the plug-in and opens the dialog; the exit code.
int OpenDialog(const Context& ctx, SmoothDialog* s) {
  if (!LoadDeliverable(ctx.defaultPluginDir, "smooth") || !s->doc.Get()) return 1;
  if (!hostctl::PickCommand(ID_SMOOTHCMD, s->doc.Get()) || hostctl::OpenDialogs().empty()) {
    std::fprintf(stderr, "the smoothing command did not open its dialog\n");
    return 1;
  }
  s->dlg = hostctl::OpenDialogs().back();
  return 0;
}

ParamTable DialogTable(const GeDialog& dlg) { return DialogParameters(dlg, "the smoothing dialog", "setting"); }

// Puts op (given away) into the dialog's document in `mode`, types the values into the dialog and
// presses its button. The selection must already be on op. Answers the exit code; on success
// *result is a copy of the smoothed object.
int Smooth(SmoothDialog& s, MeshPtr op, LONG mode, const std::vector<ParamValue>& values, MeshPtr* result) {
  PolygonObject* obj = op.release();
  s.doc->InsertObject(obj, nullptr, nullptr);
  s.doc->SetActiveObject(obj);
  s.doc->SetMode(mode);
  // The host's change event: the dialog enables its button for the new active object.
  hostctl::SendCoreMessage(EVMSG_CHANGE);
  for (const ParamValue& v : values) {
    if (!hostctl::UserSetGadget(*s.dlg, v.id, v.value)) {
      std::fprintf(stderr, "the dialog refused the value for gadget %d (%s)\n", v.id, Quote(v.token).c_str());
      return 1;
    }
  }
  if (!hostctl::IsGadgetEnabled(*s.dlg, SMOOTH_BUTTON)) {
    std::fprintf(stderr, "the smoothing button is disabled\n");
    return 1;
  }
  if (!hostctl::UserPress(*s.dlg, SMOOTH_BUTTON)) {
    std::fprintf(stderr, "the smoothing command failed\n");
    return 1;
  }
  result->reset(static_cast<PolygonObject*>(obj->GetClone(0)));
  if (*result) return 0;
  PrintOutOfMemory();
  return 1;
}

LONG ModeOf(const std::string& name) {
  return name == "points" ? Mpoints : (name == "edges" ? Medges : Mpolygons);
}

int SmoothCommand(const Args& args, const Context& ctx) {
  const std::string& in = args.positional[0].text;
  const std::string& out = args.positional[1].text;
  const LONG mode = ModeOf(args.positional[2].text);
  SmoothDialog s;
  if (const int rc = OpenDialog(ctx, &s)) return rc;
  std::vector<ParamValue> values;
  if (!CheckSettings(DialogTable(*s.dlg), ID_SMOOTHCMD, args.SettingsOf(""), false, &values)) return 2;
  if (!CheckOutput(out)) return 1;
  hostctl::ObjFaces faces;
  MeshPtr op = ReadMesh(in, mode == Mpoints ? nullptr : &faces);
  if (!op) return 1;
  std::vector<std::pair<LONG, LONG>> runs;
  if (!ParseIndices(args.positional[3].text, ElementsOf(mode, *op, faces), &runs)) return 2;
  SelectRuns(mode, runs, faces, op.get());
  const std::vector<Vector> before(op->GetPointR(), op->GetPointR() + op->GetPointCount());
  MeshPtr result;
  if (const int rc = Smooth(s, std::move(op), mode, values, &result)) return rc;
  return WriteMovedMesh(before, result.get(), out) ? 0 : 1;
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
  Report("wrote %s", before.c_str());
  SmoothDialog s;
  if (const int rc = OpenDialog(ctx, &s)) return rc;
  ParamValue strength;
  strength.id = SMOOTH_STRENGTH;
  strength.value = GeData(Real(1));
  strength.token = "strength=1";
  const std::vector<Vector> points(op->GetPointR(), op->GetPointR() + op->GetPointCount());
  MeshPtr out;
  if (const int rc = Smooth(s, std::move(op), Mpolygons, {strength}, &out)) return rc;
  return WriteMovedMesh(points, out.get(), after) ? 0 : 1;
}

bool DescribeSmooth(const std::vector<std::string>&, const Context& ctx, ParamTable* out) {
  SmoothDialog s;
  if (OpenDialog(ctx, &s) != 0) return false;
  *out = DialogTable(*s.dlg);
  return true;
}

}  // namespace

extern const Command kSmoothCommand = {
    "smooth",
    "smooth the selected points, edges or polygons of an OBJ mesh with the smooth plug-in's command (through its "
    "dialog, one step per run) and write the result as OBJ",
    {Arg("in.obj", ArgKind::kFile, "the mesh to smooth"), Arg("out.obj", ArgKind::kFile, "where the result goes"),
     Arg("points|edges|polygons", ArgKind::kChoice, "what the indices select").Choices("points|edges|polygons"),
     Arg("indices|all", ArgKind::kText,
         "the selected elements by the file's numbers from 0, e.g. 3,5-9: points in the order of the v lines, "
         "polygons in the order of the f lines (a face of five or more corners whole), edges the faces' sides "
         "face after face (side j of a face runs from its corner j to corner j + 1, the last back to the first)")},
    {},
    {kSettings, false, false},
    SmoothCommand,
    {{"smooth", {"smooth"}, SmoothSample}},
    DescribeSmooth};

}  // namespace plughost
