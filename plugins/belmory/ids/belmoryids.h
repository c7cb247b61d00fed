// Plug-in ids, string ids and tool settings of the pivot and edge tools. The plug-in ids and the
// settings ids are saved with the host's tool settings: they must never change.
#pragma once

enum {
  ID_PIVOTROTATETOOL = 1011289,
  ID_SHEARTOOL = 1011373,
  ID_PIVOTSCALETOOL = 1011374,
  ID_ROTATEEDGETOOL = 1012113
};

// Strings of res/strings.json: the tools' names (also their bubble help), the dialogs' label and
// the status texts of a drag over points.
enum {
  IDS_SHEARTOOL = 10000,
  IDS_PIVOTROTATETOOL = 10001,
  IDS_PIVOTSCALETOOL = 10003,
  IDS_ROTATEEDGETOOL = 10004,
  IDS_STEP_LABEL = 20001,
  IDS_STATUS_SCALE = 20002,
  IDS_STATUS_SHEAR = 20003,
  IDS_STATUS_ROTATE = 20004
};

// Tool settings (the host's settings container of each tool, shared with its dialog).
enum {
  PIVOTTOOL_INITIALISED = 1,  // Bool: the defaults below have been written once
  PIVOTTOOL_STEP = 1000       // Real: the snap step while Shift is held (amount units or radians)
};
