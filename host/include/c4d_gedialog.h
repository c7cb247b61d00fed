// Dialogs (GeDialog, SubDialog): the layout and gadget calls plug-ins make, with the message ids
// the host sends them.
#pragma once

#include "c4d_container.h"
#include "c4d_memory.h"
#include "c4d_string.h"
#include "c4d_types.h"

class GeResource;

namespace hostctl {
struct Access;
}

// Dialog types for GeDialog::Open.
enum {
  DLG_TYPE_MODAL = 0,
  DLG_TYPE_ASYNC = 1  // non-modal: Open returns at once and the dialog stays open
};

// Real number formats of SetReal.
enum {
  FORMAT_REAL = 0x66726561,     // 'frea': a plain number
  FORMAT_PERCENT = 0x66706572,  // 'fper'
  FORMAT_DEGREE = 0x66646567,   // 'fdeg'
  FORMAT_METER = 0x666d6574     // 'fmet'
};

// Core messages the host sends to open dialogs (GeDialog::CoreMessage).
enum {
  EVMSG_CHANGE = 604  // something in the active document changed
};

// Dialog messages: a gadget's action (GeDialog::Command gets a container with this id and the
// gadget id under BFM_ACTION_ID).
enum {
  BFM_ACTION = 0x41637469,  // 'Acti'
  BFM_ACTION_ID = 0x41636964  // 'Acid'
};

struct DialogModel;

// Dialogs. The stand-in keeps a gadget model instead of windows: layout calls are recorded, gadgets
// keep their values, ranges and enabled state, and tests act as the user through hostctl_dialog.h
// (docs/host/resources.md, "Dialogs and commands"). Gadget ids name one gadget each; a call for an
// id the layout does not hold answers FALSE and changes nothing.
class GeDialog : public HostAllocated {
 public:
  GeDialog() = default;
  GeDialog(const GeDialog&) = delete;
  GeDialog& operator=(const GeDialog&) = delete;
  // An open dialog is closed (without asking) when it is destroyed.
  virtual ~GeDialog();

  // Builds the gadgets. Default: TRUE (empty dialog).
  virtual Bool CreateLayout();
  // Fills the gadgets. Default: TRUE.
  virtual Bool InitValues();
  // A gadget changed or a button was pressed. Default: TRUE.
  virtual Bool Command(LONG id, const BaseContainer& msg);
  // A core (scene) message such as EVMSG_CHANGE. Default: TRUE.
  virtual Bool CoreMessage(LONG id, const BaseContainer& msg);
  // Whether the dialog refuses to close. Default: FALSE (it may close).
  virtual Bool AskClose();
  virtual void Timer(const BaseContainer& msg);
  virtual void DestroyWindow();
  // Any other dialog message. Default: 0.
  virtual LONG Message(const BaseContainer& msg, BaseContainer& result);

  // --- Opening and closing (host calls, not overridable) ---
  // Opens the dialog: the gadgets are cleared, then CreateLayout and InitValues run. FALSE when
  // either returns FALSE (the dialog then stays closed). A dialog that is open already stays as
  // it is and answers TRUE. Position -1/-1 means the host's choice, size 0/0 the layout's own.
  Bool Open(LONG dlgtype, LONG pluginid, LONG xpos = -1, LONG ypos = -1, LONG defaultw = 0,
            LONG defaulth = 0, LONG subid = 0);
  // Reopens the dialog as the host's saved layout says (secret: the layout data the host hands
  // to CommandData::RestoreLayout). Opens it non-modal as Open does; FALSE for NULL layout data.
  Bool RestoreLayout(LONG pluginid, LONG subid, void* secret);
  // Closes the dialog unless AskClose refuses (then FALSE); DestroyWindow is called.
  Bool Close();
  Bool IsOpen() const;

  // --- Layout (call from CreateLayout) ---
  // Adds the gadgets of dialog resource `id` of lr (a plug-in passes its global `resource`).
  // FALSE, with a console line, for a NULL or unloaded resource or an unknown dialog id.
  Bool LoadDialogResource(LONG id, GeResource* lr, LONG flags);
  Bool SetTitle(const String& title);
  Bool GroupBegin(LONG id, LONG flags, LONG cols, LONG rows, const String& title, LONG groupflags);
  Bool GroupEnd();
  Bool GroupSpace(LONG spacex, LONG spacey);
  Bool AddStaticText(LONG id, LONG flags, LONG initw, LONG inith, const String& name,
                     LONG borderstyle);
  Bool AddEditNumber(LONG id, LONG flags, LONG initw = 0, LONG inith = 0);
  Bool AddEditNumberArrows(LONG id, LONG flags, LONG initw = 0, LONG inith = 0);
  Bool AddCheckbox(LONG id, LONG flags, LONG initw, LONG inith, const String& name);
  Bool AddButton(LONG id, LONG flags, LONG initw, LONG inith, const String& name);
  Bool AddComboBox(LONG id, LONG flags, LONG initw = 0, LONG inith = 0);
  // Adds choice `subid` to combo box `id`.
  Bool AddChild(LONG id, LONG subid, const String& child);

  // --- Gadget values ---
  // Number fields keep their value within [min, max] (a value outside is clamped, as the field
  // would show it); min2/max2 and quadscale are kept for the slider the stand-in does not draw.
  Bool SetReal(LONG id, Real value, Real min = -1.0e18f, Real max = 1.0e18f, Real step = 1.0f,
               LONG format = FORMAT_REAL, Real min2 = 0.0f, Real max2 = 0.0f,
               Bool quadscale = FALSE);
  Bool SetLong(LONG id, LONG value, LONG min = MINLONGl, LONG max = MAXLONGl, LONG step = 1);
  // value in radians; min, max and step in degrees (as the field shows them).
  Bool SetDegree(LONG id, Real value, Real min = -1.0e18f, Real max = 1.0e18f, Real step = 1.0f);
  Bool SetBool(LONG id, Bool value);
  // A gadget's value (a Real read of an integer gadget converts, and so on). FALSE and v
  // untouched for an unknown id.
  Bool GetReal(LONG id, Real& v) const;
  Bool GetLong(LONG id, LONG& v) const;
  Bool GetBool(LONG id, Bool& v) const;
  // Enables or disables a gadget; a disabled gadget takes no user input.
  Bool Enable(LONG id, Bool enabled);

 private:
  // The host's dialog controls (hostctl_dialog.h) read and act on the model.
  friend struct hostctl::Access;
  DialogModel* Model();
  DialogModel* model_ = nullptr;  // NULL before the first layout or open call
};

// A dialog embedded in another (tool settings).
class SubDialog : public GeDialog {
 public:
  ~SubDialog() override;
};
