#include "uvcopytag.h"

#include "c4d_description.h"
#include "durnetids.h"
#include "uvmeshobject.h"

NodeData* UVCopyTag::Alloc() { return gNew UVCopyTag; }

Bool UVCopyTag::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  if (!description || !description->LoadDescription(ID_UVCOPYTAG)) return FALSE;
  flags |= DESCFLAGS_DESC_LOADED;
  return NodeData::GetDDescription(node, description, flags);
}

Bool UVCopyTag::GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                             const BaseContainer* itemdesc) {
  const LONG which = id[0].id;
  if (which == UVCOPYTAG_STATUS || which == UVCOPYTAG_INFO) return FALSE;
  return NodeData::GetDEnabling(node, id, t_data, flags, itemdesc);
}

void UVCopyTag::SetStatus(const String& text) {
  if (GeListNode* tag = Get()) tag->SetParameter(DescID(UVCOPYTAG_STATUS), GeData(text), 0);
}

void UVCopyTag::CalcChecksum(const BaseObject* mesh, const BaseTag* texture, const BaseObject* linked,
                             const BaseTag* uvw, LONG* meshSum, LONG* linkSum) {
  Checksum m;
  FeedNodeIdentity(m, mesh, kNoNodeIdentity);
  FeedTag(m, mesh ? mesh->GetTag(Tpoint) : nullptr);
  Checksum l;
  FeedTag(l, texture);
  FeedNodeIdentity(l, linked, kNoNodeIdentity);
  FeedTag(l, linked ? linked->GetTag(Tpoint) : nullptr);
  FeedTag(l, uvw);
  *meshSum = LONG(m.GetValue());
  *linkSum = LONG(l.GetValue());
}

namespace {

// Same polygon count, the same triangles and quads, UVs for every polygon and corners inside the
// points on both sides: only then can either side be rebuilt from the other.
const char* Mismatch(const PolygonObject* mesh, const PolygonObject* linked, const UVWTag* uvw) {
  const LONG vcnt = mesh->GetPolygonCount();
  if (linked->GetPolygonCount() != vcnt) return "unequal polygon count";
  const CPolygon* a = mesh->GetPolygonR();
  const CPolygon* b = linked->GetPolygonR();
  for (LONG i = 0; i < vcnt; ++i)
    if (a[i].IsTriangle() != b[i].IsTriangle()) return "geometry mismatch";
  if (!CanConvert(linked, uvw) || !CornersInRange(a, vcnt, mesh->GetPointCount())) return "geometry mismatch";
  return nullptr;
}

}  // namespace

LONG UVCopyTag::Execute(BaseTag* tag, BaseDocument* doc, BaseObject* op, BaseThread*, LONG, LONG) {
  if (!tag || !op || !op->IsInstanceOf(Opolygon)) {
    SetStatus(String("source not Polygonobject"));
    return 0;
  }
  PolygonObject* mesh = static_cast<PolygonObject*>(op);
  BaseList2D* link = tag->GetDataInstance()->GetLink(UVCOPYTAG_LINK, doc, Opolygon);
  if (!link) {
    SetStatus(String("no destination object"));
    return 0;
  }
  PolygonObject* linked = static_cast<PolygonObject*>(link);
  UVWTag* uvw = static_cast<UVWTag*>(linked->GetTag(Tuvw));
  if (!uvw) {
    SetStatus(String("no destination UVW-Tag"));
    return 0;
  }
  TextureTag* texture = static_cast<TextureTag*>(mesh->GetTag(Ttexture));
  if (!texture) {
    SetStatus(String("no source Texture-Tag"));
    return 0;
  }

  LONG meshSum = 0, linkSum = 0;
  CalcChecksum(mesh, texture, linked, uvw, &meshSum, &linkSum);
  const bool meshChanged = meshSum != meshChecksum_, linkChanged = linkSum != linkChecksum_;
  if (!meshChanged && !linkChanged) return 0;

  if (const char* mismatch = Mismatch(mesh, linked, uvw)) {
    SetStatus(String(mismatch));
    return 0;
  }

  if (meshChanged && !linkChanged) {
    BaseObject* texObject = texture->GetObject();
    UVWTag* generated = GenerateUVW(mesh, mesh->GetMg(), texture, texObject ? texObject->GetMg() : Matrix(), nullptr);
    if (!generated) {
      SetStatus(String("unable to generate uv"));
      return 0;
    }
    for (LONG i = 0; i < mesh->GetPolygonCount(); ++i) uvw->Set(i, generated->Get(i));
    UVWTag::Free(generated);
    linked->Message(MSG_UPDATE);
  } else if (linkChanged && !meshChanged) {
    UVMeshInfo info;
    if (!SetupUVWObject(mesh, linked, uvw, FALSE, info)) {
      SetStatus(String("out of memory"));
      return 0;
    }
    mesh->Message(MSG_UPDATE);
  }

  CalcChecksum(mesh, texture, linked, uvw, &meshChecksum_, &linkChecksum_);
  SetStatus(String("No Errors"));
  return 0;
}
