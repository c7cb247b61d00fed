// Document data: the settings containers by type, the render settings a document owns, the
// views a new document gets, and built-in object types that are plain parameter holders.
#include <atomic>

#include "c4d_scene.h"
#include "hostctl_view.h"
#include "scene/scene_internal.h"

namespace {

constexpr LONG kDocumentDataKey = ORVEL_FOURCC('d', 'd', 'a', 't');

// What a document keeps besides its own parameter container.
class DocumentData : public DocumentExtension {
 public:
  ~DocumentData() override { RenderData::Free(render); }
  BaseContainer modeling;
  RenderData* render = nullptr;
};

DocumentData* Data(const BaseDocument* doc) { return dynamic_cast<DocumentData*>(doc->GetExtension(kDocumentDataKey)); }

DocumentData* MakeData(BaseDocument* doc) {
  DocumentData* d = Data(doc);
  if (!d) {
    d = new DocumentData;
    doc->SetExtension(kDocumentDataKey, d);
  }
  return d;
}

std::atomic<bool> g_viewsForNewDocuments{false};

// Object types the scene model makes as plain objects that only keep their parameters.
class PlainObject : public BaseObject {
 public:
  explicit PlainObject(LONG type) : BaseObject(type) {}
};

BaseObject* AllocPlainObject(LONG type) { return gNew PlainObject(type); }

struct RegisterPlainObjects {
  RegisterPlainObjects() {
    for (LONG type : {5186}) BaseObject::RegisterBuiltinType(type, AllocPlainObject);
  }
} g_registerPlainObjects;

}  // namespace

RenderData* RenderData::Alloc() { return gNew RenderData; }

void RenderData::Free(RenderData*& rd) {
  delete rd;
  rd = nullptr;
}

BaseContainer BaseDocument::GetData(LONG type) const {
  switch (type) {
    case DOCUMENTSETTINGS_GENERAL: return GetData();
    case DOCUMENTSETTINGS_MODELING: {
      const DocumentData* d = Data(this);
      return d ? d->modeling : BaseContainer();
    }
    default: return BaseContainer();
  }
}

Bool BaseDocument::SetData(LONG type, const BaseContainer& bc) {
  switch (type) {
    case DOCUMENTSETTINGS_GENERAL: return SetData(bc, TRUE);
    case DOCUMENTSETTINGS_MODELING:
      MakeData(this)->modeling.MergeContainer(bc);
      SetDirty(DIRTY_DATA);
      return TRUE;
    default: return FALSE;
  }
}

RenderData* BaseDocument::GetActiveRenderData() {
  DocumentData* d = MakeData(this);
  if (!d->render) d->render = RenderData::Alloc();
  return d->render;
}

namespace scene {

Bool PrepareNewDocument(BaseDocument* doc) {
  return g_viewsForNewDocuments ? hostctl::AddStandardViews(doc) : TRUE;
}

}  // namespace scene

namespace hostctl {

void SetViewsForNewDocuments(Bool on) { g_viewsForNewDocuments = on != FALSE; }

}  // namespace hostctl
