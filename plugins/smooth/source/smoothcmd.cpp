// Host glue of the smoothing command: settings, dialog, selection weights and the solve per
// object. The maths lives in smoothselection, smoothgeometry and smoothsolve.
#include "smoothcmd.h"

#include "mycontainersarray.h"
#include "orvel_entry.h"
#include "smoothgeometry.h"
#include "smoothoperator.h"
#include "smoothselection.h"
#include "smoothsolve.h"

namespace {

// The dialog's defaults; the run has fallbacks of its own (ReadRunSettings).
void WriteMissingDefaults(BaseContainer& bc) {
  if (bc.FindIndex(SMOOTH_STRENGTH) < 0) bc.SetReal(SMOOTH_STRENGTH, 100.0f);
  if (bc.FindIndex(SMOOTH_ITERATIONS) < 0) bc.SetLong(SMOOTH_ITERATIONS, 1);
  if (bc.FindIndex(SMOOTH_MODE) < 0) bc.SetLong(SMOOTH_MODE, SMOOTH_MODE_EDGELENGTH);
  if (bc.FindIndex(SMOOTH_FIXBORDER) < 0) bc.SetBool(SMOOTH_FIXBORDER, TRUE);
  if (bc.FindIndex(SMOOTH_SQUARED) < 0) bc.SetBool(SMOOTH_SQUARED, FALSE);
}

// The first active vertex-map tag of op in tag order, or NULL.
VariableTag* ActiveVertexMap(BaseObject* op) {
  for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext()))
    if (t->IsInstanceOf(Tvertexmap) && t->GetBit(BIT_ACTIVE)) return static_cast<VariableTag*>(t);
  return nullptr;
}

// Smooths one object; FALSE when it was skipped or its solve failed (it is then left as it was,
// and *solveFailed is set).
Bool SmoothObject(BaseDocument* doc, PolygonObject* op, const SmoothRunSettings& rs, Bool* solveFailed) {
  const LONG mode = doc->GetMode();
  if (mode != Mpoints && mode != Medges && mode != Mpolygons) return FALSE;
  const LONG n = op->GetPointCount();
  VariableTag* map = ActiveVertexMap(op);
  if (map && map->GetDataCount() != n) {
    // Smoothing the points instead would surprise the user, and writing n values would run past
    // the map: leave the object alone.
    GePrint(String("Smooth: vertex map \"") + map->GetName() + "\" of \"" + op->GetName() + "\" has " +
            String(std::to_string(map->GetDataCount())) + " values for " +
            String(std::to_string(n)) + " points; not smoothed");
    return FALSE;
  }

  GeArray<float> weights;
  if (!weights.Resize(n) && n > 0) return FALSE;
  const BaseSelect& sel = mode == Mpoints ? *op->GetPointS() : (mode == Medges ? *op->GetEdgeS() : *op->GetPolygonS());
  if (!SelectionWeights(mode, op->GetPolygonR(), op->GetPolygonCount(), n, sel, weights.data)) return FALSE;

  GeometryInfo geo;
  float* w = weights.data;
  weights.data = nullptr;  // the record takes the block over
  weights.count = 0;
  if (!geo.Init(op, w, SmoothModeNeedsTriangles(rs.mode), rs.fixBorder, rs.squared ? 2 : 1)) return FALSE;

  // Without an undo record the change could not be taken back: leave the object as it is.
  if (!doc->AddUndo(UNDO_CHANGE_NOCHILDS, op)) return FALSE;
  float* mapValues = map ? static_cast<float*>(map->GetDataAddressW()) : nullptr;
  // The command runs on the user-interface thread and cannot be broken off.
  const SmoothBreak noBreak = {nullptr, nullptr};
  if (!ImplicitSmooth(geo, mapValues, rs.strength, rs.mode, 1, noBreak, rs.squared)) {
    GePrint(String("Smooth: \"") + op->GetName() + "\" could not be smoothed");
    *solveFailed = TRUE;
    return FALSE;
  }
  op->Message(MSG_UPDATE);
  return TRUE;
}

}  // namespace

SmoothRunSettings ReadRunSettings(const BaseContainer& settings) {
  SmoothRunSettings rs;
  rs.fixBorder = settings.GetBool(SMOOTH_FIXBORDER, TRUE);
  rs.mode = settings.GetLong(SMOOTH_MODE, SMOOTH_MODE_UNIFORM);
  rs.squared = settings.GetLong(SMOOTH_SQUARED, 0) != 0;
  rs.strength = SmoothModeStrength(rs.mode, settings.GetReal(SMOOTH_STRENGTH, 10.0f), rs.squared);
  return rs;
}

Bool SmoothSelected(BaseDocument* doc, const BaseContainer& settings, LONG* failed) {
  if (failed) *failed = 0;
  if (!doc) return TRUE;
  AtomArray* objects = AtomArray::Alloc();
  if (!objects) return TRUE;
  doc->GetActivePolygonObjects(*objects, FALSE);
  const SmoothRunSettings rs = ReadRunSettings(settings);

  doc->StartUndo();
  for (LONG i = 0; i < objects->GetCount(); ++i) {
    C4DAtom* a = objects->GetIndex(i);
    Bool solveFailed = FALSE;
    if (a && a->IsInstanceOf(Opolygon)) SmoothObject(doc, static_cast<PolygonObject*>(a), rs, &solveFailed);
    if (solveFailed && failed) ++*failed;
  }
  doc->EndUndo();
  EventAdd(0);
  AtomArray::Free(objects);
  return TRUE;
}

SmoothDialog::~SmoothDialog() = default;

Bool SmoothDialog::CreateLayout() { return LoadDialogResource(SMOOTH_DIALOG, &resource, 0); }

Bool SmoothDialog::InitValues() {
  BaseDocument* doc = GetActiveDocument();
  settings = doc ? doc->GetDataInstance()->GetContainer(ID_SMOOTHCMD) : BaseContainer();
  WriteMissingDefaults(settings);
  SetReal(SMOOTH_STRENGTH, settings.GetReal(SMOOTH_STRENGTH), 0.0f, 9.0e18f, 1.0f, FORMAT_REAL,
          0.0f, 0.0f, FALSE);
  SetLong(SMOOTH_MODE, settings.GetLong(SMOOTH_MODE), -2147483647, 2147483647, 1);
  SetLong(SMOOTH_ITERATIONS, settings.GetLong(SMOOTH_ITERATIONS), 1, 20, 1);
  SetBool(SMOOTH_FIXBORDER, settings.GetBool(SMOOTH_FIXBORDER));
  SetBool(SMOOTH_SQUARED, settings.GetBool(SMOOTH_SQUARED));
  return InitDialog();
}

Bool SmoothDialog::InitDialog() {
  DoEnable();
  return TRUE;
}

Bool SmoothDialog::CoreMessage(LONG id, const BaseContainer&) {
  if (id == EVMSG_CHANGE) DoEnable();
  return TRUE;
}

Bool SmoothDialog::Command(LONG id, const BaseContainer&) {
  if (id == SMOOTH_BUTTON) {
    // The press answers FALSE when a smoothing failed, so the host can tell.
    LONG failed = 0;
    SmoothSelected(GetActiveDocument(), settings, &failed);
    return failed == 0;
  }

  // A gadget that cannot be read keeps the value the settings hold.
  Real strength = settings.GetReal(SMOOTH_STRENGTH);
  LONG mode = settings.GetLong(SMOOTH_MODE), iterations = settings.GetLong(SMOOTH_ITERATIONS);
  Bool fix = settings.GetBool(SMOOTH_FIXBORDER), squared = settings.GetBool(SMOOTH_SQUARED);
  GetReal(SMOOTH_STRENGTH, strength);
  GetLong(SMOOTH_MODE, mode);
  GetLong(SMOOTH_ITERATIONS, iterations);
  GetBool(SMOOTH_FIXBORDER, fix);
  GetBool(SMOOTH_SQUARED, squared);
  settings.SetReal(SMOOTH_STRENGTH, strength);
  settings.SetLong(SMOOTH_MODE, mode);
  settings.SetLong(SMOOTH_ITERATIONS, iterations);
  settings.SetBool(SMOOTH_FIXBORDER, fix);
  settings.SetBool(SMOOTH_SQUARED, squared);
  if (BaseDocument* doc = GetActiveDocument()) doc->GetDataInstance()->SetContainer(ID_SMOOTHCMD, settings);
  DoEnable();
  return TRUE;
}

void SmoothDialog::DoEnable() {
  BaseDocument* doc = GetActiveDocument();
  BaseObject* op = doc ? doc->GetActiveObject() : nullptr;
  const LONG mode = doc ? doc->GetMode() : 0;
  const Bool on = op && op->IsInstanceOf(Opolygon) &&
                  (mode == Mpoints || mode == Medges || mode == Mpolygons);
  Enable(SMOOTH_BUTTON, on);
}

SmoothCmdData::~SmoothCmdData() = default;

Bool SmoothCmdData::Execute(BaseDocument*) {
  return dialog.Open(DLG_TYPE_ASYNC, ID_SMOOTHCMD, -1, -1, 0, 0, 0);
}

LONG SmoothCmdData::GetState(BaseDocument*) { return CMD_ENABLED; }

Bool SmoothCmdData::RestoreLayout(void* secret) {
  return dialog.RestoreLayout(ID_SMOOTHCMD, 0, secret);
}

Bool RegisterTestTool() {
  return RegisterIfNamed(SMOOTH_NAME_STRING, [](const String& name) -> Bool {
    SmoothCmdData* cmd = gNew SmoothCmdData;
    if (!cmd) return FALSE;
    return RegisterCommandPlugin(ID_SMOOTHCMD, name, 0, static_cast<const BaseBitmap*>(nullptr), name, cmd);
  });
}
