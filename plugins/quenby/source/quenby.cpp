/*
 * Implements the tone-mapping video post. Init writes defaults and fills the read-only values, and
 * every parameter write refreshes them through UpdateGuiValues. At each frame's open call, Execute
 * snapshots the container into settings_. ExecutePixel then maps every pixel with that snapshot,
 * so edits during a frame take effect only from the next frame.
 */
#include "quenby.h"

#include "c4d_description.h"
#include "myc4dtools.h"
#include "orvel_entry.h"
#include "quenbyids.h"

namespace {

// The settings the container holds, with the fallbacks of missing entries.
ToneSettings SettingsOf(const BaseContainer* bc) {
  ToneSettings s;
  // Missing entries fall back to the same values that Init writes.
  s.exposure = bc->GetReal(QUENBY_EXPOSURE, 1.0f);
  s.hsvMode = bc->GetBool(QUENBY_HSV, FALSE);
  s.variant = bc->GetBool(QUENBY_VARIANT, FALSE);
  return s;
}

}  // namespace

NodeData* ColorizeData::Alloc() { return gNew ColorizeData; }

Bool ColorizeData::Init(GeListNode* node) {
  // Without a container the defaults are skipped. UpdateGuiValues still runs and returns on its
  // own check.
  BaseContainer* bc = ContainerOf(node);
  if (bc) {
    bc->SetReal(QUENBY_EXPOSURE, 1.0f);
    bc->SetBool(QUENBY_HSV, FALSE);
    bc->SetBool(QUENBY_VARIANT, FALSE);
  }
  UpdateGuiValues(node);
  return TRUE;
}

Bool ColorizeData::Message(GeListNode* node, LONG type, void* data) {
  if (type == MSG_DESCRIPTION_POSTSETPARAMETER) {
    UpdateGuiValues(node);
    return TRUE;
  }
  // Every other message goes to the base class.
  return VideoPostData::Message(node, type, data);
}

Bool ColorizeData::GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                                const BaseContainer* itemdesc) {
  const LONG which = id[0].id;
  // The ids 1003..1006 are contiguous and cover exactly the four read-only values.
  if (which >= QUENBY_SHOW_01 && which <= QUENBY_SHOW_100) return FALSE;
  return VideoPostData::GetDEnabling(node, id, t_data, flags, itemdesc);
}

// Asking for pixel execution is what makes the host call ExecutePixel.
LONG ColorizeData::GetRenderInfo(BaseVideoPost*) { return VIDEOPOSTINFO_EXECUTEPIXEL; }

LONG ColorizeData::AllocateBuffers(BaseVideoPost*, Render*, BaseDocument*) { return VIDEOPOSTBUFFERS_OK; }

LONG ColorizeData::Execute(BaseVideoPost* node, VideoPostStruct* vps) {
  // Only the frame-open call loads settings. The close call and the other call kinds leave
  // settings_ as it is.
  if (vps && vps->vp == VIDEOPOSTCALL_FRAME && vps->open && node) settings_ = SettingsOf(node->GetDataInstance());
  return 0;
}

void ColorizeData::ExecutePixel(BaseVideoPost*, PixelPost* pp, LONG, LONG, LONG) {
  if (pp && pp->col) MapColor(settings_, pp->col);
}

void ColorizeData::UpdateGuiValues(GeListNode* node) {
  BaseContainer* bc = ContainerOf(node);
  if (!bc) return;
  const ToneSettings s = SettingsOf(bc);
  const LONG ids[] = {QUENBY_SHOW_01, QUENBY_SHOW_1, QUENBY_SHOW_10, QUENBY_SHOW_100};
  const Real inputs[] = {0.1f, 1.0f, 10.0f, 100.0f};
  // The values ignore HSV mode. With exposure 1 and the plain curve, input 1 shows 1 - e^-1 ≈
  // 0.632 and input 0.1 shows ≈ 0.095.
  for (LONG i = 0; i < 4; ++i) bc->SetReal(ids[i], Real(ToneCurve(s.exposure * inputs[i], s.variant)));
}

Bool RegisterQuenby() {
  // The name comes from the string table, and registration needs it to be non-empty.
  return RegisterIfNamed(IDS_QUENBY, [](const String& name) {
    return RegisterVideoPostPlugin(ID_QUENBY, name, 1, ColorizeData::Alloc, "VPquenby", 0, 0, nullptr);
  });
}
