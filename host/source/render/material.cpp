// Material nodes, the document's materials and the texture tag's material link.
#include "c4d_material.h"

#include "c4d.h"
#include "c4d_registry.h"
#include "render_internal.h"

// The new node and the material plugin kind go to WithPluginData, and its result is returned.
BaseMaterial* BaseMaterial::Alloc(LONG type) {
  return WithPluginData(gNew BaseMaterial(type), PLUGINKIND_MATERIAL);
}

void BaseMaterial::Free(BaseMaterial*& mat) {
  if (!mat) return;
  // Unlinking first keeps the material's list from holding a pointer to freed memory. Passing NULL
  // does nothing, and the caller's pointer is nulled.
  mat->Remove();
  delete mat;
  mat = nullptr;
}

C4DAtom* BaseMaterial::AllocSame() const { return Alloc(GetType()); }

MaterialData* BaseMaterial::GetMaterialData() const { return static_cast<MaterialData*>(GetNodeData()); }

// If there is no node data, InitRender reports UNKNOWNERROR and GetRenderInfo returns 0.
// FreeRender and the Calc calls then do nothing. The Calc calls also skip a NULL vd.
LONG BaseMaterial::InitRender(InitRenderStruct* irs) {
  MaterialData* d = GetMaterialData();
  return d ? d->InitRender(this, irs) : INITRENDERRESULT_UNKNOWNERROR;
}

void BaseMaterial::FreeRender() {
  if (MaterialData* d = GetMaterialData()) d->FreeRender(this);
}

void BaseMaterial::CalcSurface(VolumeData* vd) {
  MaterialData* d = GetMaterialData();
  if (d && vd) d->CalcSurface(this, vd);
}

void BaseMaterial::CalcTransparency(VolumeData* vd) {
  MaterialData* d = GetMaterialData();
  if (d && vd) d->CalcTransparency(this, vd);
}

void BaseMaterial::CalcVolumetric(VolumeData* vd) {
  MaterialData* d = GetMaterialData();
  if (d && vd) d->CalcVolumetric(this, vd);
}

LONG BaseMaterial::GetRenderInfo() {
  MaterialData* d = GetMaterialData();
  return d ? d->GetRenderInfo(this) : 0;
}

// The post-set message is sent only after the plain change succeeds.
Bool BaseMaterial::SetParameter(const DescID& id, const GeData& data, LONG flags) {
  return render::SetParameterAndNotify(this, id, data, flags);
}

// --- The document's materials -------------------------------------------------------------------

namespace {

// The key under which the document stores its material list extension.
constexpr LONG kMaterialsExtension = ORVEL_FOURCC('m', 'a', 't', 's');

// The document's list of materials; the list frees them with the document.
class MaterialList : public DocumentExtension {
 public:
  explicit MaterialList(BaseDocument* doc) : head(doc) {}
  GeListHead head;
};

}  // namespace

// The list is created on the first insert and handed to the document as an extension. pred is used
// only when it differs from mat and already sits in this document's material list. Otherwise mat
// is taken out of any list and put first, so a NULL pred puts it at the head.
void BaseDocument::InsertMaterial(BaseMaterial* mat, BaseMaterial* pred) {
  if (!mat) return;
  MaterialList* list = dynamic_cast<MaterialList*>(GetExtension(kMaterialsExtension));
  if (!list) {
    list = new MaterialList(this);
    SetExtension(kMaterialsExtension, list);
  }
  if (pred && pred != mat && pred->GetDocument() == this && pred->GetListHead() == &list->head) {
    mat->InsertAfter(pred);
  } else {
    mat->Remove();
    list->head.InsertFirst(mat);
  }
}

// Returns NULL until a material has been inserted.
BaseMaterial* BaseDocument::GetFirstMaterial() const {
  const MaterialList* list = dynamic_cast<const MaterialList*>(GetExtension(kMaterialsExtension));
  return list ? static_cast<BaseMaterial*>(list->head.GetFirst()) : nullptr;
}

// --- Texture tags -------------------------------------------------------------------------------

BaseMaterial* TextureTag::GetMaterial() const {
  // Asks for the link with no document, restricted to Mbase instances.
  return static_cast<BaseMaterial*>(GetDataInstance()->GetLink(TEXTURETAG_MATERIAL, nullptr, Mbase));
}

void TextureTag::SetMaterial(BaseMaterial* mat) {
  GetDataInstance()->SetLink(TEXTURETAG_MATERIAL, mat);
  // Marks the tag's data as changed so that dependants see the new link.
  SetDirty(DIRTY_DATA);
}
