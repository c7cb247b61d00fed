// The box manipulator tool: its global icons and texts, the tool class and its registration.
#pragma once

#include "globoperation.h"
#include "manipulator.h"
#include "settings.h"
#include "workingset.h"
#include "c4d.h"

// Icons and status texts of the six buttons (0..3 the sub-tools, 4 pivot, 5 box menu), shared by
// the whole plug-in.
struct Global {
  BaseBitmap* icons[6] = {};
  String texts[6];

  // Loads the icons ("editoricons.png" holds the four sub-tool icons side by side, as tall as
  // they are wide) and the texts. FALSE when the strip does not load or memory is short; icons
  // made so far stay for FreeKelvane.
  Bool Init();
};

// NULL while the plug-in is not registered.
extern Global* global;

// Registers the tool; an empty name string (id 1000) registers nothing and reports success.
Bool RegisterKelvane();
// Frees global; safe to call when it is NULL.
void FreeKelvane();

class KelvaneData : public DescriptionToolData {
 public:
  Bool inOwnRedraw = FALSE;   // the tool runs DrawViews itself: no locking, no refresh
  LONG lock = 0;              // host lock word over the fields below
  C4DObjectList* pickList = nullptr;  // objects under the cursor at the last pick (may be NULL)
  LONG pickIndex = 0;
  SmartPtr<Manipulator> manipulator;
  SmartPtr<GlobOperation> operation;
  LONG checksum = -1;         // working-set checksum of the last box fit
  LONG activeId = -1;         // active sub-tool
  LONG primaryId = -1;        // last sub-tool id other than 4 and 5
  Bool dragRedraw = FALSE;    // set during the redraw of one drag step

  KelvaneData();
  ~KelvaneData() override;

  // Writes the missing defaults and re-selects the stored sub-tool.
  Bool InitTool(BaseDocument* doc, BaseContainer& data, BaseThread* bt) override;
  const String GetResourceSymbol() override { return String("toolkelvane"); }
  // Enabled in the point, edge, polygon and object modes.
  LONG GetState(BaseDocument* doc) override;
  LONG Draw(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, BaseDrawHelp* bh,
            BaseThread* bt, LONG flags) override;
  Bool GetDDescription(BaseDocument* doc, BaseContainer& data, Description* description,
                       LONG& flags) override;
  LONG GetToolPluginId() override { return ID_KELVANE; }

  // Selects a sub-tool (5: the last primary one). A repeated id changes nothing; otherwise the
  // operation is made anew and setting 3000 records the id.
  void SetActiveToolId(LONG id, BaseContainer& data);
  // Brings the manipulator up to date with the working set (built here when set is NULL); the
  // box is refitted only when the checksum changed.
  void RefreshManipulator(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data,
                          WorkingSet* set);
};

// Draws bitmap as one textured quad at its own pixel size times scale, top-left corner at pos,
// in the current drawing matrix.
void DrawTexture(BaseDraw* bd, BaseBitmap* bitmap, const Vector& pos, const Vector& colour,
                 const Vector& scale);
