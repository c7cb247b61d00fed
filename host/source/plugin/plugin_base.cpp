// Host defaults of the plug-in base classes. Defined out of line so each class has one vtable
// and one type identity, in the host library, shared by every plug-in module.
#include "c4d_plugin.h"
#include "c4d_view_document.h"

BaseData::~BaseData() = default;

// Every NodeData hook answers TRUE without touching its arguments, so a node that overrides none
// of them passes init, load, save, messages, copy and parameter access unchanged.
Bool NodeData::Init(GeListNode*) { return TRUE; }
void NodeData::Free(GeListNode*) {}
Bool NodeData::Read(GeListNode*, HyperFile*, LONG) { return TRUE; }
Bool NodeData::Write(GeListNode*, HyperFile*) { return TRUE; }
Bool NodeData::Message(GeListNode*, LONG, void*) { return TRUE; }
Bool NodeData::CopyTo(NodeData*, GeListNode*, GeListNode*, LONG, AliasTrans*) { return TRUE; }
// The one FALSE among the NodeData defaults: no description is added and the flags reference is
// left as it came in.
Bool NodeData::GetDDescription(GeListNode*, Description*, LONG&) { return FALSE; }
Bool NodeData::GetDParameter(GeListNode*, const DescID&, GeData&, LONG&) { return TRUE; }
Bool NodeData::SetDParameter(GeListNode*, const DescID&, const GeData&, LONG&) { return TRUE; }
Bool NodeData::GetDEnabling(GeListNode*, const DescID&, GeData&, LONG, const BaseContainer*) {
  return TRUE;
}

// Each out-pointer is written only when non-null, so a caller may ask for just the centre or just
// the radius; both come back as zero vectors.
void ObjectData::GetDimension(BaseObject*, Vector* mp, Vector* rad) {
  if (mp) *mp = Vector();
  if (rad) *rad = Vector();
}
// No generated objects: the default yields a null pointer rather than an empty hierarchy.
BaseObject* ObjectData::GetVirtualObjects(BaseObject*, HierarchyHelp*) { return nullptr; }
// Succeeds while leaving the modified object unchanged.
Bool ObjectData::ModifyObject(BaseObject*, BaseDocument*, BaseObject*, const Matrix&, const Matrix&,
                              Real, LONG, BaseThread*) {
  return TRUE;
}
// The handle pass draws the object's handles (GetHandleCount/GetHandle), as the host does.
LONG ObjectData::Draw(BaseObject* op, LONG type, BaseDraw* bd, BaseDrawHelp* bh) {
  // Any pass other than DRAWPASS_HANDLES draws nothing, yet every pass still answers DRAW_OK.
  if (type == DRAWPASS_HANDLES) DrawObjectHandles(this, op, bd, bh);
  return DRAW_OK;
}
// With a count of zero a caller has no valid index to ask for, but GetHandle still zeroes both
// out-parameters, so p and dir are never left unset.
LONG ObjectData::GetHandleCount(BaseObject*) { return 0; }
void ObjectData::GetHandle(BaseObject*, LONG, Vector& p, Vector& dir) {
  p = Vector();
  dir = Vector();
}
void ObjectData::SetHandle(BaseObject*, LONG, Vector) {}
// Returns -1, an index outside any zero-based handle range: no handle lies under the cursor.
LONG ObjectData::DetectHandle(BaseObject*, BaseDraw*, LONG, LONG, LONG) { return -1; }
Bool ObjectData::MoveHandle(BaseObject*, BaseObject*, const Matrix&, LONG, LONG) { return TRUE; }
void ObjectData::CheckDirty(BaseObject*, BaseDocument*) {}
// FALSE from AddToExecution pairs with the Execute below, which answers 0 and does nothing.
Bool ObjectData::AddToExecution(BaseObject*, PriorityList*) { return FALSE; }
LONG ObjectData::Execute(BaseObject*, BaseDocument*, BaseThread*, LONG, LONG) { return 0; }

// TagData follows the same pattern: Execute answers 0, Draw answers TRUE without drawing, and
// AddToExecution answers FALSE.
LONG TagData::Execute(BaseTag*, BaseDocument*, BaseObject*, BaseThread*, LONG, LONG) { return 0; }
Bool TagData::Draw(BaseTag*, BaseObject*, BaseDraw*, BaseDrawHelp*) { return TRUE; }
Bool TagData::AddToExecution(BaseTag*, PriorityList*) { return FALSE; }

// InitRender answers 0 and FreeRender has nothing to release, so the two can be called in any
// order.
LONG ShaderData::InitRender(BaseShader*, InitRenderStruct*) { return 0; }
void ShaderData::FreeRender(BaseShader*) {}
// Output ignores the channel data and returns a zero vector at every sample.
Vector ShaderData::Output(BaseShader*, ChannelData*) { return Vector(); }
LONG ShaderData::GetRenderInfo(BaseShader*) { return 0; }

// The Calc hooks leave VolumeData exactly as the caller passed it.
LONG MaterialData::InitRender(BaseMaterial*, InitRenderStruct*) { return 0; }
void MaterialData::FreeRender(BaseMaterial*) {}
void MaterialData::CalcSurface(BaseMaterial*, VolumeData*) {}
void MaterialData::CalcTransparency(BaseMaterial*, VolumeData*) {}
void MaterialData::CalcVolumetric(BaseMaterial*, VolumeData*) {}
LONG MaterialData::GetRenderInfo(BaseMaterial*) { return 0; }

LONG VideoPostData::Execute(BaseVideoPost*, VideoPostStruct*) { return 0; }
LONG VideoPostData::GetRenderInfo(BaseVideoPost*) { return 0; }
// AllocateBuffers asks for nothing and answers VIDEOPOSTBUFFERS_OK; Execute and GetRenderInfo
// answer 0.
LONG VideoPostData::AllocateBuffers(BaseVideoPost*, Render*, BaseDocument*) { return VIDEOPOSTBUFFERS_OK; }
void VideoPostData::ExecutePixel(BaseVideoPost*, PixelPost*, LONG, LONG, LONG) {}

Bool FalloffData::Init(FalloffDataData&, BaseContainer*) { return TRUE; }
Bool FalloffData::InitFalloff(BaseContainer*, FalloffDataData&) { return TRUE; }
// Weight 1.0 at every point; when res is null nothing is written.
void FalloffData::Sample(const Vector&, const FalloffDataData&, Real* res) {
  if (res) *res = 1.0f;
}
LONG FalloffData::GetHandleCount(BaseContainer*, const FalloffDataData&) { return 0; }
Vector FalloffData::GetHandle(BaseContainer*, LONG, const FalloffDataData&) { return Vector(); }
void FalloffData::SetHandle(BaseContainer*, LONG, Vector, const FalloffDataData&) {}
Bool FalloffData::Draw(const FalloffDataData&, LONG, BaseDraw*, BaseDrawHelp*) { return TRUE; }

// InitTool succeeds, and GetState reports CMD_ENABLED, so the tool is offered whatever the
// document holds.
Bool ToolData::InitTool(BaseDocument*, BaseContainer&, BaseThread*) { return TRUE; }
void ToolData::FreeTool(BaseDocument*, BaseContainer&) {}
void ToolData::InitDefaultSettings(BaseDocument*, BaseContainer&) {}
LONG ToolData::GetState(BaseDocument*) { return CMD_ENABLED; }
// Mouse and keyboard input both answer FALSE without reading the message.
Bool ToolData::MouseInput(BaseDocument*, BaseContainer&, BaseDraw*, EditorWindow*,
                          const BaseContainer&) {
  return FALSE;
}
Bool ToolData::KeyboardInput(BaseDocument*, BaseContainer&, BaseDraw*, EditorWindow*,
                             const BaseContainer&) {
  return FALSE;
}
LONG ToolData::Draw(BaseDocument*, BaseContainer&, BaseDraw*, BaseDrawHelp*, BaseThread*, LONG) {
  return 0;
}
Bool ToolData::GetCursorInfo(BaseDocument*, BaseContainer&, BaseDraw*, Real, Real, BaseContainer&) {
  return TRUE;
}
// No settings sub-dialog: the default allocates nothing and returns null.
SubDialog* ToolData::AllocSubDialog(BaseContainer*) { return nullptr; }

// The resource symbol is an empty String and the tool id is 0.
const String DescriptionToolData::GetResourceSymbol() { return String(); }
LONG DescriptionToolData::GetToolPluginId() { return 0; }
Bool DescriptionToolData::GetDDescription(BaseDocument*, BaseContainer&, Description*, LONG&) {
  return FALSE;
}
Bool DescriptionToolData::GetDParameter(BaseDocument*, BaseContainer&, const DescID&, GeData&,
                                        LONG&) {
  return TRUE;
}
Bool DescriptionToolData::SetDParameter(BaseDocument*, BaseContainer&, const DescID&,
                                        const GeData&, LONG&) {
  return TRUE;
}
Bool DescriptionToolData::GetDEnabling(BaseDocument*, BaseContainer&, const DescID&, GeData&, LONG,
                                       const BaseContainer*) {
  return TRUE;
}

// Execute succeeds without acting, GetState reports CMD_ENABLED, and RestoreLayout answers FALSE.
Bool CommandData::Execute(BaseDocument*) { return TRUE; }
LONG CommandData::GetState(BaseDocument*) { return CMD_ENABLED; }
Bool CommandData::RestoreLayout(void*) { return FALSE; }

// CreateLayout, InitValues, Command and CoreMessage answer TRUE; AskClose answers FALSE, and
// Message answers 0.
Bool GeDialog::CreateLayout() { return TRUE; }
Bool GeDialog::InitValues() { return TRUE; }
Bool GeDialog::Command(LONG, const BaseContainer&) { return TRUE; }
Bool GeDialog::CoreMessage(LONG, const BaseContainer&) { return TRUE; }
Bool GeDialog::AskClose() { return FALSE; }
void GeDialog::Timer(const BaseContainer&) {}
void GeDialog::DestroyWindow() {}
LONG GeDialog::Message(const BaseContainer&, BaseContainer&) { return 0; }

SubDialog::~SubDialog() = default;
