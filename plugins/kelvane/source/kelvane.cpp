/*
 * Loads the plug-in's shared icons and button texts, registers the tool, and frees those resources
 * at shutdown; it also holds the tool's set-up, enabling and sub-tool switching. RegisterKelvane
 * creates and initialises `global` before the tool is registered, so buttons can use its icons
 * from the first draw. SetActiveToolId makes a new GlobOperation only when the active id really
 * changes and stores the id in the tool settings. RefreshManipulator ties box refits to a checksum
 * of the working set, so an unchanged selection keeps its box.
 */
#include "kelvane.h"

#include "orvel_entry.h"

Global* global = nullptr;

namespace {

// Tool info flags handed to the registration.
static constexpr LONG kToolInfo = 64;

// Resolves a resource as the plug-in folder, then "res", then `name`.
Filename ResourceFile(const char* name) { return GeGetPluginPath() + Filename("res") + Filename(name); }

// Frees the temporary strip and reports failure: the icons made so far stay for FreeKelvane.
Bool Fail(BaseBitmap*& strip) {
  BaseBitmap::Free(strip);
  return FALSE;
}

}  // namespace

Bool Global::Init() {
  BaseBitmap* strip = BaseBitmap::Alloc();
  if (!strip) return FALSE;
  const Filename stripFile = ResourceFile("editoricons.png");
  // The load result is kept so the console line can report it.
  const LONG loaded = strip->Init(stripFile, -1, nullptr);
  if (loaded != IMAGE_OK) {
    GePrint(String("Kelvane: icon strip ") + stripFile.GetString() + " could not be loaded (" +
            LongToString(loaded) + ")");
    return Fail(strip);
  }
  // Each icon is a side-by-side square; a 128x32 strip gives four 32x32 icons copied from x = 0,
  // 32, 64 and 96.
  const LONG side = strip->GetHeight();
  // A strip that does not hold four squares side by side cannot give the four icons; copying
  // from it would read past its right edge.
  if (side < 1 || strip->GetWidth() < 4 * side) {
    GePrint(String("Kelvane: icon strip ") + stripFile.GetString() + " is " + LongToString(strip->GetWidth()) +
            "x" + LongToString(side) + ", not four square icons side by side");
    return Fail(strip);
  }
  for (LONG i = 0; i < 4; ++i) {
    icons[i] = BaseBitmap::Alloc();
    if (!icons[i]) return Fail(strip);
    icons[i]->Init(side, side, 32);
    strip->CopyPartTo(icons[i], i * side, 0, side, side);
  }
  // A missing pivot or menu icon leaves an empty bitmap, as nothing else depends on it.
  icons[5] = BaseBitmap::Alloc();
  if (!icons[5]) return Fail(strip);
  icons[5]->Init(ResourceFile("popupbtn.png"), -1, nullptr);
  icons[4] = BaseBitmap::Alloc();
  if (!icons[4]) return Fail(strip);
  icons[4]->Init(ResourceFile("pivotbtn.png"), -1, nullptr);

  // Texts come from consecutive string ids; the suffixes match the Alt shortcuts handled in
  // KeyboardInput.
  for (LONG i = 0; i < 6; ++i) texts[i] = GeLoadString(IDS_BUTTON_FIRST + i);
  texts[SUBTOOL_MOVE] += " [ALT-1]";
  texts[SUBTOOL_ROTATE] += " [ALT-2]";
  texts[SUBTOOL_SCALE] += " [ALT-3]";
  texts[SUBTOOL_SHEAR] += " [ALT-4]";
  // The strip is only a source for the copies and is freed on success here and on failure by Fail.
  BaseBitmap::Free(strip);
  return TRUE;
}

Bool RegisterKelvane() {
  // `global` is created before the tool, and a failing Init leaves it set so FreeKelvane can
  // release the icons already made.
  return RegisterIfNamed(IDS_KELVANE, [](const String& name) -> Bool {
    global = gNew Global;
    if (!global) return FALSE;
    if (!global->Init()) return FALSE;
    KelvaneData* tool = gNew KelvaneData;
    // The same name serves as the tool's title and its help text.
    return RegisterToolPlugin(ID_KELVANE, name, kToolInfo, String("icon.png"), name, tool);
  });
}

void FreeKelvane() {
  if (!global) return;
  for (BaseBitmap*& icon : global->icons) BaseBitmap::Free(icon);
  gDelete(global);
}

// --- The tool ---------------------------------------------------------------------------------

KelvaneData::KelvaneData() : pickList(C4DObjectList::Alloc()) {}

// Drops the references to the operation and manipulator and frees the pick list allocated in the
// constructor.
KelvaneData::~KelvaneData() {
  operation.Release();
  manipulator.Release();
  C4DObjectList::Free(pickList);
}

// Defaults are written only for missing entries, so values the user stored survive a restart of
// the tool; the default sub-tool is Scale.
Bool KelvaneData::InitTool(BaseDocument*, BaseContainer& data, BaseThread*) {
  if (data.FindIndex(KELVANE_MOVE_STEP) < 0) data.SetReal(KELVANE_MOVE_STEP, 5.0f);
  if (data.FindIndex(KELVANE_SCALE_STEP) < 0) data.SetReal(KELVANE_SCALE_STEP, 0.1f);
  if (data.FindIndex(KELVANE_ANGLE_STEP) < 0) data.SetReal(KELVANE_ANGLE_STEP, 0.08726646f);
  if (data.FindIndex(KELVANE_SHEAR_STEP) < 0) data.SetReal(KELVANE_SHEAR_STEP, 0.1f);
  if (data.FindIndex(KELVANE_REFIT_AFTER_DRAG) < 0) data.SetBool(KELVANE_REFIT_AFTER_DRAG, TRUE);
  if (data.FindIndex(KELVANE_AUTO_ALIGN) < 0) data.SetBool(KELVANE_AUTO_ALIGN, TRUE);
  if (data.FindIndex(KELVANE_ACTIVE_TOOL) < 0) data.SetLong(KELVANE_ACTIVE_TOOL, SUBTOOL_SCALE);
  // Because activeId starts at -1, this first call creates the operation for the stored sub-tool.
  SetActiveToolId(data.GetLong(KELVANE_ACTIVE_TOOL, 0), data);
  return TRUE;
}

LONG KelvaneData::GetState(BaseDocument* doc) {
  if (!doc) return CMD_DISABLED;
  switch (doc->GetMode()) {
    case MODE_POINTS:
    case MODE_EDGES:
    case MODE_POLYGONS:
    case MODE_OBJECTS: return CMD_ENABLED;
    default: return CMD_DISABLED;
  }
}

Bool KelvaneData::GetDDescription(BaseDocument* doc, BaseContainer& data, Description* description,
                                  LONG& flags) {
  return DescriptionToolData::GetDDescription(doc, data, description, flags) != 0;
}

// Pivot (4) becomes active without becoming primary, so after Rotate then Pivot, id 5 gives back
// Rotate; before any primary choice, id 5 gives -1 and no operation.
void KelvaneData::SetActiveToolId(LONG id, BaseContainer& data) {
  const LONG old = activeId;
  if (id == SUBTOOL_LAST_PRIMARY) {
    activeId = primaryId;
  } else {
    activeId = id;
    if (id != SUBTOOL_PIVOT) primaryId = id;
  }
  // Returning early keeps the current operation, with its drag state, and leaves the stored
  // setting as it is.
  if (activeId == old) return;
  operation = AllocGlobOperation(activeId);
  data.SetLong(KELVANE_ACTIVE_TOOL, activeId);
}

void KelvaneData::RefreshManipulator(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data,
                                     WorkingSet* set) {
  // The tool's own DrawViews must not refit the box it is drawing.
  if (inOwnRedraw) return;
  WorkingSet built;
  if (!set) {
    GetWorkingObjectsSet(doc, bd, data, built, 1);
    set = &built;
  }
  const LONG cs = LONG(ComputeChecksum(doc, bd, data, *set));
  if (!manipulator) {
    manipulator = gNew Manipulator;
    if (manipulator && set->GetCount() >= 1) manipulator->UpdateBBox(doc, bd, data, *set, true);
  }
  // Without a manipulator the checksum stays old, so the next refresh tries again.
  if (manipulator && cs != checksum) {
    // Realign is passed, so each refit chooses the box orientation anew.
    manipulator->UpdateBBox(doc, bd, data, *set, true);
    checksum = cs;
  }
}
