// Tool and command plug-ins: viewport tools (ToolData, DescriptionToolData) and menu commands
// (CommandData). The host keeps the single instance each registration hands over.
#pragma once

#include "c4d_container.h"
#include "c4d_nodedata.h"
#include "c4d_string.h"
#include "c4d_types.h"

class BaseDocument;
class BaseDraw;
class BaseDrawHelp;
class BaseThread;
class EditorWindow;
class Description;
class DescID;
class SubDialog;

// Tool and command states as GetState reports them.
enum {
  CMD_ENABLED = 0x40000000,
  CMD_DISABLED = 0
};

// Interactive viewport tools; the host keeps the single instance handed over at registration.
class ToolData : public BaseData {
 public:
  // Called when the tool becomes active. Default: TRUE.
  virtual Bool InitTool(BaseDocument* doc, BaseContainer& data, BaseThread* bt);
  // Called when the tool is left. Default: nothing.
  virtual void FreeTool(BaseDocument* doc, BaseContainer& data);
  // Writes the tool's default settings into data. Default: nothing.
  virtual void InitDefaultSettings(BaseDocument* doc, BaseContainer& data);
  // CMD_ENABLED or CMD_DISABLED. Default: CMD_ENABLED.
  virtual LONG GetState(BaseDocument* doc);
  // A mouse press in a viewport. Default: FALSE (not handled).
  virtual Bool MouseInput(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                          const BaseContainer& msg);
  // A key press. Default: FALSE (the key is not consumed).
  virtual Bool KeyboardInput(BaseDocument* doc, BaseContainer& data, BaseDraw* bd,
                             EditorWindow* win, const BaseContainer& msg);
  // Tool drawing in a viewport. Default: 0.
  virtual LONG Draw(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, BaseDrawHelp* bh,
                    BaseThread* bt, LONG flags);
  // Cursor and bubble help for the mouse at (x, y). Default: TRUE.
  virtual Bool GetCursorInfo(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, Real x, Real y,
                             BaseContainer& bc);
  // The tool's settings dialog, owned by the host. Default: NULL (none).
  virtual SubDialog* AllocSubDialog(BaseContainer* bc);
};

// Tools whose settings are described by a description resource.
class DescriptionToolData : public ToolData {
 public:
  // Name of the tool's description resource. Default: empty.
  virtual const String GetResourceSymbol();
  // The tool's plug-in ID. Default: 0.
  virtual LONG GetToolPluginId();
  // Default: FALSE (the host uses the description named by GetResourceSymbol).
  virtual Bool GetDDescription(BaseDocument* doc, BaseContainer& data, Description* description,
                               LONG& flags);
  virtual Bool GetDParameter(BaseDocument* doc, BaseContainer& data, const DescID& id,
                             GeData& t_data, LONG& flags);
  virtual Bool SetDParameter(BaseDocument* doc, BaseContainer& data, const DescID& id,
                             const GeData& t_data, LONG& flags);
  virtual Bool GetDEnabling(BaseDocument* doc, BaseContainer& data, const DescID& id,
                            GeData& t_data, LONG flags, const BaseContainer* itemdesc);
};

// Menu commands; the host keeps the single instance handed over at registration.
class CommandData : public BaseData {
 public:
  // The command was picked. Default: TRUE.
  virtual Bool Execute(BaseDocument* doc);
  // CMD_ENABLED or CMD_DISABLED. Default: CMD_ENABLED.
  virtual LONG GetState(BaseDocument* doc);
  // Reopens the command's dialog after a layout change. Default: FALSE (no dialog).
  virtual Bool RestoreLayout(void* secret);
  // Fills submenu with the command's sub-entries (entry id to its String text) when the host
  // shows the command as a submenu. Default: FALSE (no submenu).
  virtual Bool GetSubContainer(BaseDocument* doc, BaseContainer& submenu);
  // The user picked sub-entry id of the submenu. Default: FALSE.
  virtual Bool ExecuteSubID(BaseDocument* doc, LONG id);
};
