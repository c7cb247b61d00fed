#include "durnet.h"

#include <cmath>

#include "myTools.h"
#include "orvel_entry.h"
#include "uvcopytag.h"
#include "uvmeshobject.h"

namespace {

const char* const kCheckMark = "&c&";

// The stored options, or an empty container when there are none.
BaseContainer Options() {
  const BaseContainer* bc = GetWorldPluginData(ID_DURNET_SETTINGS);
  return bc ? *bc : BaseContainer();
}

// The UVW tag a conversion uses: the first selected one, else the first.
UVWTag* ChosenUVWTag(const BaseObject* op) {
  BaseTag* tag = GetFirstActiveTag(op, Tuvw);
  if (!tag) tag = op->GetTag(Tuvw);
  return static_cast<UVWTag*>(tag);
}

// Everything a conversion makes, freed together unless it was handed to a document.
struct Conversion {
  AtomArray* active = nullptr;
  UVMeshInfo* meshes = nullptr;  // host memory, count entries
  LONG count = 0;
  BaseDocument* newDoc = nullptr;
  BaseObject* uvGroup = nullptr;
  BaseObject* objectGroup = nullptr;
  BaseObject* bounds = nullptr;
  BaseObject* camera = nullptr;

  ~Conversion() {
    // Meshes already placed under "UV-Group" go with it.
    for (LONG i = 0; i < count; ++i)
      if (meshes[i].mesh && !meshes[i].mesh->GetUp()) PolygonObject::Free(meshes[i].mesh);
    GeFree(meshes);
    AtomArray::Free(active);
    BaseObject::Free(uvGroup);
    BaseObject::Free(objectGroup);
    BaseObject::Free(bounds);
    BaseObject::Free(camera);
    if (newDoc) BaseDocument::Free(newDoc);
  }
};

BaseObject* MakeNull(const char* name) {
  BaseObject* op = BaseObject::Alloc(Onull);
  if (op) op->SetName(String(name));
  return op;
}

void ScaleAboutCentroid(PolygonObject* mesh, const Vector& centroid, Real f) {
  Vector* points = mesh->GetPointW();
  for (LONG i = 0; i < mesh->GetPointCount(); ++i) points[i] = centroid + (points[i] - centroid) * f;
}

// The flat projection that maps the 100-unit square of the mesh back onto the unit UV square.
TextureTag* MakeTextureTag() {
  TextureTag* tex = TextureTag::Alloc();
  if (!tex) return nullptr;
  tex->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_FLAT);
  Matrix ml = MatrixScale(Vector(50.0f, 50.0f, 50.0f));
  ml.off = Vector(50.0f, 50.0f, 0.0f);
  tex->SetMl(ml);
  return tex;
}

// The source's clone for the new document with only the tags the UV mesh needs; NULL when memory
// is short.
BaseObject* CloneForNewDocument(const PolygonObject* source, const UVWTag* uvw) {
  BaseObject* clone = static_cast<BaseObject*>(source->GetClone(DURNET_CLONE_FLAGS, nullptr));
  if (!clone) return nullptr;
  BaseTag* last = nullptr;
  for (BaseTag* tag = source->GetFirstTag(); tag; tag = static_cast<BaseTag*>(tag->GetNext())) {
    const LONG type = tag->GetType();
    if (type != Tphong && type != Tpolygon && type != Tpoint && tag != uvw) continue;
    BaseTag* copy = static_cast<BaseTag*>(tag->GetClone(0, nullptr));
    if (!copy) {
      BaseObject::Free(clone);
      return nullptr;
    }
    clone->InsertTag(copy, last);
    last = copy;
  }
  return clone;
}

}  // namespace

LONG DurnetBase::GetState(BaseDocument* doc) {
  if (!doc) return CMD_DISABLED;
  AtomArray* active = AtomArray::Alloc();
  if (!active) return CMD_DISABLED;
  doc->GetActiveObjects(*active, TRUE);
  LONG state = CMD_DISABLED;
  for (LONG i = 0; i < active->GetCount() && state == CMD_DISABLED; ++i) {
    const BaseObject* op = static_cast<const BaseObject*>(active->GetIndex(i));
    if (op->IsInstanceOf(Opolygon) && op->GetTag(Tuvw)) state = CMD_ENABLED;
  }
  AtomArray::Free(active);
  return state;
}

Bool Durnet::Execute(BaseDocument* doc) {
  const BaseContainer options = Options();
  return DoDurnet(doc, options.GetBool(DURNET_SCALE_ISLANDS), options.GetBool(DURNET_ADD_TAG), mode == NEW_DOCUMENT);
}

LONG DurnetSettings::GetState(BaseDocument*) { return CMD_ENABLED; }

void AddMenuEntry(BaseContainer& submenu, LONG id, LONG stringId, Bool checked) {
  String text = GeLoadString(stringId);
  if (checked) text += String(kCheckMark);
  submenu.SetString(id, text);
}

Bool DurnetSettings::GetSubContainer(BaseDocument*, BaseContainer& submenu) {
  const BaseContainer options = Options();
  AddMenuEntry(submenu, DURNET_ADD_TAG, DURNET_ADD_TAG, options.GetBool(DURNET_ADD_TAG));
  AddMenuEntry(submenu, DURNET_SCALE_ISLANDS, DURNET_SCALE_ISLANDS, options.GetBool(DURNET_SCALE_ISLANDS));
  return TRUE;
}

Bool DurnetSettings::ExecuteSubID(BaseDocument*, LONG id) {
  BaseContainer options = Options();
  if (id == DURNET_SCALE_ISLANDS || id == DURNET_ADD_TAG) options.SetBool(id, !options.GetBool(id));
  return SetWorldPluginData(ID_DURNET_SETTINGS, options, TRUE);
}

Bool DoDurnet(BaseDocument* doc, Bool scaleIslands, Bool addTag, Bool newDocument) {
  if (!doc) return FALSE;
  Conversion c;
  c.active = AtomArray::Alloc();
  if (!c.active) return FALSE;
  doc->GetActiveObjects(*c.active, TRUE);
  c.meshes = static_cast<UVMeshInfo*>(GeAlloc(sizeof(UVMeshInfo) * size_t(c.active->GetCount())));
  if (!c.meshes) return FALSE;

  // The groups come first: undo of the inserted "UV-Group" frees what was made after it along
  // with it, the meshes included.
  c.uvGroup = MakeNull("UV-Group");
  if (!c.uvGroup) return FALSE;
  if (newDocument) {
    c.objectGroup = MakeNull("Object-Group");
    if (!c.objectGroup) return FALSE;
    c.objectGroup->SetEditorMode(1);
    c.objectGroup->SetRenderMode(1);
  }

  // A UV mesh per convertible object, with the totals the island scaling shares out.
  LReal uvTotal = 0, surfaceTotal = 0;
  for (LONG i = 0; i < c.active->GetCount(); ++i) {
    BaseObject* op = static_cast<BaseObject*>(c.active->GetIndex(i));
    if (!op->IsInstanceOf(Opolygon) || !op->GetTag(Tuvw)) continue;
    PolygonObject* source = static_cast<PolygonObject*>(op);
    UVWTag* uvw = ChosenUVWTag(source);
    if (!CanConvert(source, uvw)) {
      GePrint(String("UV to mesh: ") + source->GetName() + String(" skipped, its UVW tag does not match its polygons"));
      continue;
    }
    PolygonObject* mesh = PolygonObject::Alloc(0, 0);
    if (!mesh) return FALSE;
    c.meshes[c.count].mesh = mesh;  // freed with the conversion from here on
    ++c.count;
    if (!SetupUVWObject(mesh, source, uvw, scaleIslands, c.meshes[c.count - 1])) return FALSE;
    uvTotal += c.meshes[c.count - 1].uvArea;
    surfaceTotal += c.meshes[c.count - 1].surfaceArea;
  }

  // The new document.
  if (newDocument) {
    c.newDoc = BaseDocument::Alloc();
    if (!c.newDoc) return FALSE;
    c.newDoc->SetData(DOCUMENTSETTINGS_GENERAL, doc->GetData(DOCUMENTSETTINGS_GENERAL));
    c.newDoc->SetData(DOCUMENTSETTINGS_MODELING, doc->GetData(DOCUMENTSETTINGS_MODELING));
    c.newDoc->SetName(doc->GetName() + String("-UV"));
  }

  // Each mesh: island scale, texture tag, name and place, the source's clone, the copy tag.
  for (LONG i = 0; i < c.count; ++i) {
    UVMeshInfo& info = c.meshes[i];
    PolygonObject* mesh = info.mesh;
    // An island without UV area, or a scene without surface, has no defined scale: kept as is.
    if (scaleIslands && info.uvArea > 0 && surfaceTotal > 0) {
      const Real q = Real(uvTotal * info.surfaceArea / surfaceTotal);
      const Real f = Real(std::sqrt(q / info.uvArea));
      ScaleAboutCentroid(mesh, info.centroid, f);
    }
    TextureTag* tex = MakeTextureTag();
    if (!tex) return FALSE;
    mesh->InsertTag(tex);
    mesh->SetName(info.source->GetName() + String("-UV"));
    mesh->InsertUnderLast(c.uvGroup);

    BaseObject* linked = info.source;
    if (newDocument) {
      BaseObject* clone = CloneForNewDocument(info.source, info.uvw);
      if (!clone) return FALSE;
      clone->InsertUnderLast(c.objectGroup);
      linked = clone;
    }
    if (addTag) {
      BaseTag* copyTag = BaseTag::Alloc(ID_UVCOPYTAG);
      if (!copyTag) return FALSE;
      copyTag->GetDataInstance()->SetLink(UVCOPYTAG_LINK, linked);
      mesh->InsertTag(copyTag, tex);
    }
    mesh->Message(MSG_UPDATE);
  }

  // The outline of the UV square.
  c.bounds = BaseObject::Alloc(DURNET_BOUNDS_TYPE);
  if (!c.bounds) return FALSE;
  c.bounds->SetName(String("UV-bounds"));
  c.bounds->GetDataInstance()->SetReal(DURNET_BOUNDS_WIDTH, 100.0f);
  c.bounds->GetDataInstance()->SetReal(DURNET_BOUNDS_HEIGHT, 100.0f);
  c.bounds->SetMl(MatrixMove(Vector(50.0f, 50.0f, 0.0f)), 1);

  if (newDocument) {
    // A camera (left out when it cannot be made) looking straight at the square.
    c.camera = CameraObject::Alloc();
    if (c.camera) {
      c.camera->SetMl(MatrixMove(Vector(50.0f, 50.0f, -50.0f)));
      c.camera->GetDataInstance()->SetReal(CAMERAOBJECT_PROJECTION, 2.0f);
      c.camera->GetDataInstance()->SetReal(CAMERAOBJECT_ZOOM, 1.0f);
    }
    if (RenderData* rd = c.newDoc->GetActiveRenderData()) {
      rd->GetDataInstance()->SetLong(DURNET_RENDER_SWITCH_A, 1);
      rd->GetDataInstance()->SetLong(DURNET_RENDER_SWITCH_B, 1);
    }
    BaseObject* top[] = {c.objectGroup, c.uvGroup, c.bounds, c.camera};
    for (BaseObject*& op : top)
      if (op) c.newDoc->InsertObject(op, nullptr, nullptr);
    c.objectGroup = c.uvGroup = c.bounds = nullptr;
    if (c.camera) {
      for (LONG n = 0; BaseDraw* bd = c.newDoc->GetBaseDraw(n); ++n)
        if (!bd->TestView()) {
          bd->SetSceneCamera(c.camera);
          break;
        }
      c.camera = nullptr;
    }
    BaseDocument* made = c.newDoc;
    c.newDoc = nullptr;
    InsertBaseDocument(made);
    SetActiveDocument(made);
    made->Message(MSG_UPDATE);
  } else {
    // One undo step removes the whole group.
    c.bounds->InsertUnderLast(c.uvGroup);
    c.bounds = nullptr;
    doc->StartUndo();
    doc->InsertObject(c.uvGroup, nullptr, nullptr);
    const Bool recorded = doc->AddUndo(UNDO_NEW, c.uvGroup);
    doc->EndUndo();
    if (!recorded) return FALSE;  // the group leaves the document with the conversion
    c.uvGroup = nullptr;
  }
  EventAdd(0);
  return TRUE;
}

Bool RegisterDurnet() {
  if (!RegisterIfNamed(IDS_UVCOPYTAG, [](const String& name) {
        return RegisterTagPlugin(ID_UVCOPYTAG, name, 0x20000009, UVCopyTag::Alloc, String("tuvcopytag"),
                                 String("durnet.tif"), 0);
      }))
    return FALSE;
  if (!RegisterIfNamed(IDS_DURNET, [](const String& name) {
        return RegisterCommandPlugin(ID_DURNET, name, 0, String("durnet.tif"), GeLoadString(IDS_DURNET_HELP),
                                     gNew Durnet(Durnet::CURRENT_DOCUMENT));
      }))
    return FALSE;
  if (!RegisterIfNamed(IDS_DURNET_NEWDOC, [](const String& name) {
        return RegisterCommandPlugin(ID_DURNET_NEWDOC, name, 0, String("durnet.tif"),
                                     GeLoadString(IDS_DURNET_NEWDOC_HELP), gNew Durnet(Durnet::NEW_DOCUMENT));
      }))
    return FALSE;
  return RegisterIfNamed(IDS_DURNET_SETTINGS, [](const String& name) {
    return RegisterCommandPlugin(ID_DURNET_SETTINGS, name, 0, String("durnet.tif"),
                                 GeLoadString(IDS_DURNET_SETTINGS_HELP), gNew DurnetSettings);
  });
}
