// The tool's registration, its lifetime (InitTool, FreeTool), settings, state and hover picking.
#include "mktool.h"

#include "orvel_entry.h"

namespace {

// Info flags of the registration.
constexpr LONG kToolInfo = 32;

}  // namespace

// Returns the default none result when pixel is NULL; otherwise next is copied as a pointer value
// only.
PickResult PickResult::From(const ViewportPixel* pixel) {
  PickResult r;
  if (!pixel) return r;
  r.object = pixel->op;
  r.depth = pixel->z;
  r.index = pixel->i;
  r.next = pixel->next;
  return r;
}

Bool RegisterMiskel() {
  return RegisterIfNamed(IDS_MISKEL, [](const String& name) -> Bool {
    MkToolData* tool = gNew MkToolData;
    // If the tool cannot be allocated, nothing is registered and FALSE is reported.
    if (!tool) return FALSE;
    return RegisterToolPlugin(ID_MISKEL, name, kToolInfo, String("mkol.tif"), name, tool);
  });
}

MkToolData::~MkToolData() { ReleaseCache(); }

// FreeTool and the destructor both call this; InitTool allocates again whichever pointer it finds
// NULL.
void MkToolData::ReleaseCache() {
  BaseLink::Free(link);
  ToolActiveData::Free(active);
}

// Allocation failures are not reported: TRUE is still returned, and Cache() stays NULL, so
// MouseInput, GetCursorInfo and Draw do nothing.
Bool MkToolData::InitTool(BaseDocument*, BaseContainer&, BaseThread*) {
  if (!link) link = BaseLink::Alloc();
  if (!active) active = ToolActiveData::Alloc();
  hovered = PickResult();
  target = PickResult();
  return TRUE;
}

void MkToolData::FreeTool(BaseDocument*, BaseContainer&) { ReleaseCache(); }

// The ids and values here are the stored defaults that the description resource relies on; the
// base class fills the rest.
void MkToolData::InitDefaultSettings(BaseDocument* doc, BaseContainer& data) {
  data.SetId(ID_MISKEL);
  data.SetBool(MISKEL_ONLY_VISIBLE, TRUE);
  data.SetLong(MISKEL_PICK_RADIUS, 10);
  DescriptionToolData::InitDefaultSettings(doc, data);
}

LONG MkToolData::GetState(BaseDocument* doc) {
  if (!doc) return CMD_DISABLED;
  const LONG mode = doc->GetMode();
  // The mode is checked first, so no array is allocated outside point, edge and polygon mode.
  if (mode != Mpoints && mode != Medges && mode != Mpolygons) return CMD_DISABLED;
  AtomArray* objects = AtomArray::Alloc();
  if (!objects) return CMD_DISABLED;
  doc->GetActivePolygonObjects(*objects, TRUE);
  const LONG count = objects->GetCount();
  AtomArray::Free(objects);
  return count > 0 ? CMD_ENABLED : CMD_DISABLED;
}

Bool MkToolData::GetCursorInfo(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, Real x, Real y,
                               BaseContainer& bc) {
  ToolActiveData* cache = Cache();
  // On removal the hovered point is kept as it was. If Update fails, the cache stays unprepared,
  // so Pick below returns none.
  if (bc.GetId() == BFM_CURSORINFO_REMOVE || !cache) return TRUE;
  Bool changed = FALSE;
  cache->Update(doc, bd, data, changed);
  const PickResult previous = hovered;
  hovered = cache->Pick(nullptr, x, y);
  link->SetLink(hovered.object);
  // Hovering clears any target, so a target left over from a drag is no longer drawn.
  target = PickResult();
  // The views are asked to redraw only when the cache was rebuilt or the hovered point changed,
  // not on every mouse move.
  if (changed || !hovered.SamePoint(previous)) SpecialEventAdd(MISKEL_HIGHLIGHT_EVENT, 0, 0);
  return TRUE;
}
