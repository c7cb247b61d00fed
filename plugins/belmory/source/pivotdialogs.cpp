/*
 * Lays out the shared step dialog as a label and one number field in nested groups, fills the
 * field from the tool's settings and writes it back on each command.
 */
#include "pivotdialogs.h"

#include "belmoryids.h"

namespace {

constexpr LONG kGroupFlags = 24;  // the groups fill the panel both ways

}  // namespace

Bool PivotStepDialog::CreateLayout() {
  GroupBegin(0, kGroupFlags, 1, 0, String(), 0);
  GroupBegin(0, kGroupFlags, 2, 0, String(), 0);
  GroupSpace(2, 1);
  AddStaticText(0, 0, 0, 0, GeLoadString(IDS_STEP_LABEL), 0);
  AddEditNumberArrows(PIVOTTOOL_STEP, 0, 70, 0);
  GroupEnd();
  GroupEnd();
  return TRUE;
}

Bool PivotStepDialog::InitValues() {
  // Without a settings container the field shows 0.
  const Real step = settings_ ? settings_->GetReal(PIVOTTOOL_STEP) : 0;
  if (angle_) SetDegree(PIVOTTOOL_STEP, step, 0, max_, step_);
  else SetReal(PIVOTTOOL_STEP, step, 0, max_, step_, FORMAT_REAL, 0, 0, FALSE);
  return InitDone();
}

Bool PivotStepDialog::Command(LONG, const BaseContainer&) {
  Real step = 0;
  // Nothing is stored when the field's value cannot be read.
  if (settings_ && GetReal(PIVOTTOOL_STEP, step)) settings_->SetReal(PIVOTTOOL_STEP, step);
  return TRUE;
}
