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
  // they are wide) and the texts. FALSE when the strip does not load or does not hold four squares
  // (a console line names the file) or memory is short; icons made so far stay for FreeKelvane.
  Bool Init();
};

// NULL while the plug-in is not registered.
extern Global* global;

// Registers the tool; an empty name string (id 1000) registers nothing and reports success.
Bool RegisterKelvane();
// Frees global; safe to call when it is NULL.
void FreeKelvane();

// The button id of the box menu (the same number as SUBTOOL_LAST_PRIMARY, which is never a
// button of its own).
static constexpr LONG KELVANE_BOX_MENU = 5;
// Flags of the tool's own redraws: a plain one, and the redraw of one drag step.
static constexpr LONG KELVANE_REDRAW = DRAWVIEWS_TOOL_REDRAW;
static constexpr LONG KELVANE_REDRAW_DRAG_STEP = DRAWVIEWS_TOOL_REDRAW | DRAWVIEWS_DRAG_STEP;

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
  // Left button only: a button of the bar, a handle drag, a pivot drag (sub-tool 4), or a drag
  // on empty space; a click that does not move picks. Always TRUE.
  Bool MouseInput(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                  const BaseContainer& msg) override;
  // Alt or Command (alone) with 1..4 selects Move, Rotate, Scale or Shear. Always FALSE: the key
  // is never reported as consumed.
  Bool KeyboardInput(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                     const BaseContainer& msg) override;
  // The status-bar text of the button under the cursor (borders included), else a cleared
  // status bar. Always TRUE; bc is not filled.
  Bool GetCursorInfo(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, Real x, Real y,
                     BaseContainer& bc) override;

  // Selects a sub-tool (5: the last primary one). A repeated id changes nothing; otherwise the
  // operation is made anew and setting 3000 records the id.
  void SetActiveToolId(LONG id, BaseContainer& data);
  // Brings the manipulator up to date with the working set (built here when set is NULL); the
  // box is refitted only when the checksum changed.
  void RefreshManipulator(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data,
                          WorkingSet* set);

  // DrawViews of every view with inOwnRedraw set (so Draw neither locks nor refits); clears
  // dragRedraw afterwards.
  void OwnRedraw(LONG flags);
  // The redraw of one drag step: with dragRedraw set, so Draw adds the drag drawing.
  void DragStepRedraw();
  // Shows the box menu and carries out its choice.
  void BoxMenu(BaseDocument* doc, BaseDraw* bd, BaseContainer& data);

 private:
  void HandleDrag(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                  const BaseContainer& msg, WorkingSet& set, const MHandle& h, Real x, Real y);
  void PivotDrag(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                 const BaseContainer& msg, Real x, Real y);
  void EmptyDrag(BaseDocument* doc, BaseDraw* bd, EditorWindow* win, const BaseContainer& msg,
                 Real x, Real y);
  // Selects the object under (x, y); repeated picks of the same stack step through it.
  void Pick(BaseDocument* doc, BaseDraw* bd, const BaseContainer& msg, Real x, Real y);
};

// Draws bitmap as one textured quad at its own pixel size times scale, top-left corner at pos,
// in the current drawing matrix.
void DrawTexture(BaseDraw* bd, BaseBitmap* bitmap, const Vector& pos, const Vector& colour,
                 const Vector& scale);

// Inserts an entry (id + the record's index, the object's name) for record and each of its
// siblings, and after each record with children a sub-menu of them (title: spaces and "+").
void BuildPopupMenuRecursive(int& id, BaseContainer& menu, ObjInfo* record);
