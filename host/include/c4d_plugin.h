// The plug-in side of the host interface: the base classes every plug-in class derives from, the
// registration calls, and the entry protocol between the host and a plug-in module.
//
// Every base operation has a neutral host default (documented per operation), so a plug-in class
// overrides only what it needs. Instances come from the host allocator (HostAllocated) and are
// deleted by the host through their virtual destructor. Later areas add the operations their
// plug-ins need; keep each default neutral and say what it returns.
#pragma once

#include "c4d_container.h"
#include "c4d_memory.h"
#include "c4d_string.h"
#include "c4d_types.h"
#include "c4d_vector.h"

// Scene, view and render types; the scene, view and render areas define them.
class GeListNode;
class BaseList2D;
class BaseDocument;
class BaseObject;
class BaseTag;
class BaseShader;
class BaseMaterial;
class BaseVideoPost;
class BaseDraw;
class BaseDrawHelp;
class BaseThread;
class BaseBitmap;
class EditorWindow;
class HierarchyHelp;
class Description;
class DescID;
class HyperFile;
class AliasTrans;
class InitRenderStruct;
class ChannelData;
class VolumeData;
class VideoPostStruct;
class FalloffDataData;
class GeResource;
class PriorityList;

// Tool and command states as GetState reports them.
enum {
  CMD_ENABLED = 0x40000000,
  CMD_DISABLED = 0
};

// GetDDescription / GetDParameter / SetDParameter flag bits.
enum {
  DESCFLAGS_DESC_LOADED = 2,  // GetDDescription: the description was filled
  DESCFLAGS_PARAM_DONE = 2    // Get/SetDParameter: the plug-in supplied or stored the value
};

// Common base of every plug-in class.
class BaseData : public HostAllocated {
 public:
  virtual ~BaseData();
};

// Base of the classes whose instances the host makes per node through the registered allocation
// function (objects, tags, shaders, materials, video posts, falloffs).
class NodeData : public BaseData {
 public:
  // The node this instance belongs to (set by the host when it makes the node), or NULL.
  GeListNode* Get() const { return node_; }
  void SetNode(GeListNode* node) { node_ = node; }

  // Called once when the node is made; writes the defaults. Default: TRUE.
  virtual Bool Init(GeListNode* node);
  // Called before the node is freed. Default: nothing.
  virtual void Free(GeListNode* node);
  // Scene file reading and writing of private data. Default: TRUE (nothing private).
  virtual Bool Read(GeListNode* node, HyperFile* hf, LONG level);
  virtual Bool Write(GeListNode* node, HyperFile* hf);
  // A message sent to the node. Default: TRUE.
  virtual Bool Message(GeListNode* node, LONG type, void* data);
  // Copies private data into dest when the host copies the node. Default: TRUE.
  virtual Bool CopyTo(NodeData* dest, GeListNode* snode, GeListNode* dnode, LONG flags,
                      AliasTrans* trn);
  // Fills the node's description. Default: FALSE (the host uses the registered description; a
  // plug-in that filled it reports that through DESCFLAGS_DESC_LOADED).
  virtual Bool GetDDescription(GeListNode* node, Description* description, LONG& flags);
  // Reads / writes one parameter. Default: TRUE without DESCFLAGS_PARAM_DONE, so the host reads
  // or stores the value in the node's container itself.
  virtual Bool GetDParameter(GeListNode* node, const DescID& id, GeData& t_data, LONG& flags);
  virtual Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& t_data, LONG& flags);
  // Whether a parameter is enabled in the attribute manager. Default: TRUE.
  virtual Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                            const BaseContainer* itemdesc);

 private:
  GeListNode* node_ = nullptr;
};

// Allocation function registered for node classes: a new instance or NULL when memory is short.
typedef NodeData* DataAllocator();

// Draw results.
enum {
  DRAW_HANDLES = 0,
  DRAW_OK = 1,
  DRAW_ERROR = 2
};

// Generators, deformers and other objects.
class ObjectData : public NodeData {
 public:
  // Bounding box: centre mp and half size rad. Default: both zero.
  virtual void GetDimension(BaseObject* op, Vector* mp, Vector* rad);
  // A generator's result (the host owns it). Default: NULL (nothing generated).
  virtual BaseObject* GetVirtualObjects(BaseObject* op, HierarchyHelp* hh);
  // A deformer's work on op. Default: TRUE (op unchanged).
  virtual Bool ModifyObject(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& op_mg,
                            const Matrix& mod_mg, Real lod, LONG flags, BaseThread* thread);
  // Viewport drawing. Default: in the handle pass the object's handles (DrawObjectHandles,
  // c4d_view_document.h), nothing in other passes; DRAW_OK.
  virtual LONG Draw(BaseObject* op, LONG type, BaseDraw* bd, BaseDrawHelp* bh);
  // Interactive handles. Default: none.
  virtual LONG GetHandleCount(BaseObject* op);
  virtual void GetHandle(BaseObject* op, LONG i, Vector& p, Vector& dir);
  virtual void SetHandle(BaseObject* op, LONG i, Vector p);
  // Handles the object finds itself: the handle under the mouse at (x, y) in bd, or -1. Default:
  // -1, and the host uses GetHandleCount/GetHandle/SetHandle instead (c4d_view_document.h).
  virtual LONG DetectHandle(BaseObject* op, BaseDraw* bd, LONG x, LONG y, LONG qualifier);
  // One step of a drag of handle `hit` found by DetectHandle: undo is the host's copy of op from
  // the start of the drag, tm's offset the drag vector so far in op's frame. Default: TRUE.
  virtual Bool MoveHandle(BaseObject* op, BaseObject* undo, const Matrix& tm, LONG hit, LONG qualifier);
  // Lets a deformer mark its object dirty. Default: nothing.
  virtual void CheckDirty(BaseObject* op, BaseDocument* doc);
  // Joins the execution list of an evaluation pass (PriorityList::Add). Default: FALSE (the
  // object does not join and its Execute is never called).
  virtual Bool AddToExecution(BaseObject* op, PriorityList* list);
  // Called from the execution list at the priority the object joined with. Default:
  // EXECUTION_RESULT_OK (0).
  virtual LONG Execute(BaseObject* op, BaseDocument* doc, BaseThread* bt, LONG priority,
                       LONG flags);
};

// Tags.
class TagData : public NodeData {
 public:
  // Evaluation of the tag on its object. Default: 0 (EXECUTION_RESULT_OK).
  virtual LONG Execute(BaseTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* bt,
                       LONG priority, LONG flags);
  // Viewport drawing. Default: TRUE.
  virtual Bool Draw(BaseTag* tag, BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh);
  // Joins the execution list at a place of its own. Default: FALSE, and the host adds the tag at
  // EXECUTION_EXPRESSION with priority 0.
  virtual Bool AddToExecution(BaseTag* tag, PriorityList* list);
};

// Channel shaders. Output runs on many render threads at once.
class ShaderData : public NodeData {
 public:
  // Prepares rendering. Default: 0 (success); a negative value is an error.
  virtual LONG InitRender(BaseShader* sh, InitRenderStruct* irs);
  virtual void FreeRender(BaseShader* sh);
  // Colour of one sample. Default: black.
  virtual Vector Output(BaseShader* sh, ChannelData* cd);
  // Render capability bits. Default: 0.
  virtual LONG GetRenderInfo(BaseShader* sh);
};

// Materials.
class MaterialData : public NodeData {
 public:
  // Default: 0 (success).
  virtual LONG InitRender(BaseMaterial* mat, InitRenderStruct* irs);
  virtual void FreeRender(BaseMaterial* mat);
  // Surface, transparency and volume shading of one sample. Default: leave vd unchanged.
  virtual void CalcSurface(BaseMaterial* mat, VolumeData* vd);
  virtual void CalcTransparency(BaseMaterial* mat, VolumeData* vd);
  virtual void CalcVolumetric(BaseMaterial* mat, VolumeData* vd);
  // Render capability bits. Default: 0.
  virtual LONG GetRenderInfo(BaseMaterial* mat);
};

// Video-post effects.
class VideoPostData : public NodeData {
 public:
  // One render stage. Default: 0 (success).
  virtual LONG Execute(BaseVideoPost* node, VideoPostStruct* vps);
  // Render capability bits. Default: 0.
  virtual LONG GetRenderInfo(BaseVideoPost* node);
};

// Falloff shapes, registered with RegisterFalloffPlugin and used through the host's C4D_Falloff
// (c4d_falloff.h). Their parameters live in the container of the node that owns the falloff.
// Points reach Sample in the shape's own frame: the host has already taken out the falloff's
// matrix, its scale and its size (FalloffDataData says which were used).
class FalloffData : public NodeData {
 public:
  // When the falloff takes this shape: write missing defaults into bc. Default: TRUE.
  virtual Bool Init(FalloffDataData& data, BaseContainer* bc);
  // Before sampling, drawing or handle calls, after any parameter change. Default: TRUE.
  virtual Bool InitFalloff(BaseContainer* bc, FalloffDataData& data);
  // Falloff value at p (in the shape's frame) into *res. Default: 1.
  virtual void Sample(const Vector& p, const FalloffDataData& data, Real* res);
  // Handles, in the falloff's frame scaled by scale and size (not the shape's unit frame).
  // Default: none.
  virtual LONG GetHandleCount(BaseContainer* bc, const FalloffDataData& data);
  virtual Vector GetHandle(BaseContainer* bc, LONG i, const FalloffDataData& data);
  virtual void SetHandle(BaseContainer* bc, LONG i, Vector p, const FalloffDataData& data);
  // Draws the shape; the drawn object's matrix is bh->GetMg(). Default: TRUE (nothing drawn).
  virtual Bool Draw(const FalloffDataData& data, LONG drawpass, BaseDraw* bd, BaseDrawHelp* bh);
};

class SubDialog;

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
};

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

// Dialogs. The stand-in keeps a gadget model instead of windows: layout calls are recorded,
// gadgets keep their values, ranges and enabled state, and tests act as the user through
// hostctl_dialog.h (host/README.md, "Dialogs and commands"). Gadget ids name one gadget each; a
// call for an id the layout does not hold answers FALSE and changes nothing.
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

  // The host's model of this dialog (NULL before the first layout or open call).
  DialogModel* GetModel() const { return model_; }

 private:
  DialogModel* Model();
  DialogModel* model_ = nullptr;
};

// A dialog embedded in another (tool settings).
class SubDialog : public GeDialog {
 public:
  ~SubDialog() override;
};

// --- Registration ---------------------------------------------------------------------------
// Each call records one plug-in class in the host's registry (c4d_registry.h) and returns TRUE,
// or refuses it with a console message and returns FALSE: a plug-in ID already registered, an
// empty name, a missing allocation function or instance, an icon file that does not load from
// the plug-in's res folder. An empty icon name registers without an icon. The instance handed to
// RegisterToolPlugin / RegisterCommandPlugin belongs to the host from the call on, also when the
// registration is refused. Description names are looked up in the plug-in's res/description
// folder (see host/README.md); a DescriptionToolData names its own through GetResourceSymbol.

// Info flags of object plug-ins.
enum {
  OBJECT_MODIFIER = 1,
  OBJECT_HIERARCHYMODIFIER = 2,
  OBJECT_GENERATOR = 4,
  OBJECT_INPUT = 8
};

Bool RegisterObjectPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                          const String& description, const String& icon, LONG disklevel);
Bool RegisterTagPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                       const String& description, const String& icon, LONG disklevel);
Bool RegisterToolPlugin(LONG id, const String& name, LONG info, const String& icon,
                        const String& help, ToolData* tool);
// With an icon bitmap (copied; NULL registers without an icon).
Bool RegisterToolPlugin(LONG id, const String& name, LONG info, const BaseBitmap* icon,
                        const String& help, ToolData* tool);
Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const String& icon,
                           const String& help, CommandData* command);
Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const BaseBitmap* icon,
                           const String& help, CommandData* command);
Bool RegisterShaderPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                          const String& description, LONG disklevel, void* reserved = nullptr);
Bool RegisterMaterialPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                            const String& description, LONG disklevel);
Bool RegisterVideoPostPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                             const String& description, LONG disklevel, LONG priority,
                             void* reserved = nullptr);
Bool RegisterFalloffPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                           const String& description);
// Registers a description resource on its own under a plug-in ID (no class). res NULL: the
// calling plug-in's own res folder.
Bool RegisterDescription(LONG id, const String& name, GeResource* res = nullptr);

// --- Entry protocol ---------------------------------------------------------------------------
// The host calls the module's only export, c4d_main(action, p1, p2, p3):
//   C4DPL_INIT_SYS  p1 = const C4DHostTable*, p2 = const char* plug-in folder (the folder that
//                   holds the library and its res folder). Returns 1, or -3 to refuse loading
//                   (no table, version below 11000, no or empty folder).
//   C4DPL_MESSAGE   p1 = message id (cast to pointer), p2 = message data. Returns the plug-in's
//                   PluginMessage answer (1 or 0).
//   C4DPL_INIT      start: returns 1 when PluginStart succeeded, else 0.
//   C4DPL_END       PluginEnd, then the entry layer frees the resource and the kept folder.
//                   Returns 1.
// Any other action, or an action out of order (message, start or end before a successful
// init), returns 0 and does nothing.
enum {
  C4DPL_INIT_SYS = 1,
  C4DPL_MESSAGE = 2,
  C4DPL_INIT = 3,
  C4DPL_END = 4
};
enum { C4DPL_REFUSED = -3 };
// Message ids the host sends.
enum {
  C4DPL_MSG_NONE = 0,
  C4DPL_MSG_RESOURCES = 1  // load the plug-in's resources
};

// The lowest host version a plug-in module accepts.
#define C4D_MIN_HOST_VERSION 11000

// What the host hands a module at init.
struct C4DHostTable {
  LONG version;  // host version number, e.g. 11000
};

// Version of the host this module runs in (from the kept table), 0 before init.
LONG GetC4DVersion();

// Every plug-in defines these three.
Bool PluginStart();
void PluginEnd();
Bool PluginMessage(LONG id, void* data);

extern "C" __attribute__((visibility("default"))) LONG c4d_main(LONG action, void* p1, void* p2,
                                                               void* p3);
