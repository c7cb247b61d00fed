/*
 * Gathers the scene helpers plughost's commands share: a session document made the host's active
 * one, evaluation of a document's passes under a progress scope, OBJ meshes read and written with
 * a count of moved points, a cube and a phong tag, and views fitted around an object. FittedView
 * frames the object's world bounding box with a margin of a tenth of the smaller image side,
 * either parallel from front, top or right by zoom, or perspective by eye distance. SaveViewPng
 * then draws and rasterizes such a view into a PNG.
 */
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "c4d_view_document.h"
#include "hostctl.h"
#include "hostctl_eval.h"
#include "hostctl_raster.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"
#include "outputs.h"
#include "reporting.h"

namespace plughost {

// --- Documents --------------------------------------------------------------------------------

SessionDocument::SessionDocument() : doc_(BaseDocument::Alloc()) {
  // On a failed allocation doc_ stays null; callers test Get() before using the document, as
  // RenderToFile does.
  if (!doc_) {
    PrintOutOfMemory();
    return;
  }
  // Inserted and made active, so this is the document whose views DrawViews draws; the destructor
  // frees it.
  InsertBaseDocument(doc_);
  SetActiveDocument(doc_);
}

SessionDocument::~SessionDocument() { BaseDocument::Free(doc_); }

EvalResult Evaluate(BaseDocument* doc, const std::string& what) {
  // The scope names this step in the progress lines printed while the passes run and clears the
  // name when Evaluate returns.
  const ProgressScope progress(what);
  BaseThread thread;
  const Bool passed = doc->ExecutePasses(&thread, TRUE, TRUE, TRUE, 0);
  // The checks run in order: an interruption wins over cap refusals, which win over failed passes,
  // and only the last case prints a message here.
  if (Interrupted()) return EvalResult::kInterrupted;
  if (hostctl::CapRefusals() > 0) return EvalResult::kFailed;
  const LONG failed = hostctl::LastEvalStats(doc).failed;
  // When the passes finished but some failed, the message is "the deformer failed"; when
  // ExecutePasses returned false, "the evaluation did not finish".
  if (!passed || failed > 0) {
    std::fprintf(stderr, passed ? "the deformer failed\n" : "the evaluation did not finish\n");
    return EvalResult::kFailed;
  }
  return EvalResult::kDone;
}

// --- Meshes -----------------------------------------------------------------------------------

MeshPtr ReadMesh(const std::string& path, hostctl::ObjFaces* faces) {
  std::string error;
  MeshPtr op(hostctl::ReadObjFile(path, &error, faces));
  if (!op) {
    PrintError(error);
  } else if (op->GetPolygonCount() == 0) {
    // An empty file, a file of comments or one that is no OBJ at all reads as an empty mesh; a
    // command on it would report success on nothing.
    std::fprintf(stderr, "%s: no polygons\n", path.c_str());
    // Releasing the mesh makes both failure cases return null, so a caller only tests the pointer.
    op.reset();
  }
  return op;
}

LONG FileFaceCount(const PolygonObject* op) {
  const LONG faces = hostctl::ObjFaceCount(op);
  // A negative count from ObjFaceCount is raised as std::bad_alloc, so callers never receive a
  // negative face count.
  if (faces < 0) throw std::bad_alloc();
  return faces;
}

bool WriteMesh(const PolygonObject* op, const std::string& path) {
  std::string error;
  if (hostctl::WriteObjFile(op, path, &error)) return true;
  PrintError(error);
  return false;
}

bool WriteMovedMesh(const std::vector<Vector>& before, const PolygonObject* after, const std::string& path) {
  // The mesh is written first; the moved count is reported only after a successful write, e.g. "3
  // of 8 points moved; wrote out.obj".
  if (!WriteMesh(after, path)) return false;
  const LONG count = after->GetPointCount();
  Report("%d of %d points moved; wrote %s", CountMoved(before, after->GetPointR(), count), count, path.c_str());
  return true;
}

LONG CountMoved(const std::vector<Vector>& before, const Vector* after, LONG count) {
  // No points or no point array counts as nothing moved.
  if (count <= 0 || !after) return 0;
  LVector lo, hi;
  for (size_t i = 0; i < before.size(); ++i) {
    const LVector p = LV(before[i]);
    lo = i == 0 ? p : LVector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = i == 0 ? p : LVector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  // The tolerance scales with the original box diagonal: for a 10-unit cube (diagonal about 17.3)
  // a point must move more than about 1.73e-5.
  const LReal tolerance = 1e-6 * (hi - lo).GetLength();
  LONG moved = 0;
  for (LONG i = 0; i < count; ++i) {
    // Points beyond the before list have no old position, so each counts as moved.
    if (size_t(i) >= before.size()) {
      ++moved;
      continue;
    }
    moved += (LV(after[i]) - LV(before[size_t(i)])).GetLength() > tolerance ? 1 : 0;
  }
  return moved;
}

PolygonObject* NewCube(Real half) {
  // Each row lists a face's corner indices in order around it; with the bit layout below, face 0
  // {0, 2, 3, 1} is the -z side and face 1 the +z side.
  static const LONG kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  PolygonObject* cube = PolygonObject::Alloc(8, 6);
  // Returns null without printing; the caller reports the failure.
  if (!cube) return nullptr;
  // Point i has bit 0 for +x, bit 1 for +y and bit 2 for +z.
  for (LONG i = 0; i < 8; ++i)
    cube->GetPointW()[i] = Vector(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
  for (LONG f = 0; f < 6; ++f)
    cube->GetPolygonW()[f] = CPolygon(kFaces[f][0], kFaces[f][1], kFaces[f][2], kFaces[f][3]);
  return cube;
}

SettingSpec PhongKey() {
  return Key("phong", 0, "degrees|off",
             "the phong tag of a polygon surface read from OBJ: its angle limit in degrees (0..180, default 80), or "
             "off for none");
}

bool PhongSetting(const Args& args, PhongOption* out) {
  const SettingArg* s = args.Own("phong");
  // Without a phong setting *out keeps whatever the caller put there.
  if (!s) return true;
  if (s->value == "off") {
    out->on = false;
    return true;
  }
  std::string why;
  Real degrees = 0;
  if (!ParseRealArg(s->value, &degrees, &why)) {
    std::fprintf(stderr, "bad setting %s: %s (degrees or off)\n", Quote(s->token).c_str(), why.c_str());
    return false;
  }
  // The range is inclusive: 0 and 180 pass, 180.5 fails.
  if (degrees < 0 || degrees > 180) {
    std::fprintf(stderr, "bad setting %s: out of range (0..180 or off)\n", Quote(s->token).c_str());
    return false;
  }
  out->on = true;
  out->degrees = degrees;
  return true;
}

bool AddPhongTag(BaseObject* op, const PhongOption& phong) {
  if (!phong.on) return true;
  BaseTag* tag = op->MakeTag(Tphong);
  if (!tag) {
    PrintOutOfMemory();
    return false;
  }
  BaseContainer* bc = tag->GetDataInstance();
  bc->SetBool(PHONGTAG_PHONG_ANGLELIMIT, TRUE);
  // The tag holds radians: the default 80 degrees becomes about 1.396.
  bc->SetReal(PHONGTAG_PHONG_ANGLE, Rad(phong.degrees));
  return true;
}

// --- Views ------------------------------------------------------------------------------------

namespace {

// World corners of op's bounding box: its points' bounds for a point object with points, else
// the box GetMp/GetRad report, both carried through op's global matrix.
void WorldBoxCorners(const BaseObject* op, LVector corners[8]) {
  // The box GetMp/GetRad report stays in use when op is no point object or has no points.
  Vector lo = op->GetMp() - op->GetRad(), hi = op->GetMp() + op->GetRad();
  if (op->IsInstanceOf(Opoint)) {
    const PointObject* pts = static_cast<const PointObject*>(op);
    const Vector* p = pts->GetPointR();
    const LONG n = pts->GetPointCount();
    if (p && n > 0) {
      // Point bounds are in object space; the global matrix below moves each corner into world
      // space.
      lo = hi = p[0];
      for (LONG i = 1; i < n; ++i) {
        lo = Vector(std::min(lo.x, p[i].x), std::min(lo.y, p[i].y), std::min(lo.z, p[i].z));
        hi = Vector(std::max(hi.x, p[i].x), std::max(hi.y, p[i].y), std::max(hi.z, p[i].z));
      }
    }
  }
  const LMatrix mg = LM(op->GetMg());
  // Corner i takes hi on each axis whose bit is set, as in NewCube: corner 5 is (hi.x, lo.y,
  // hi.z).
  for (int i = 0; i < 8; ++i)
    corners[i] = mg * LVector(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
}

}  // namespace

BaseDraw* ShowMeshForEditing(BaseDocument* doc, PolygonObject* mesh, const std::string& camera, LONG width,
                             LONG height) {
  // The document takes the mesh, which is then selected alone and shown in point mode before a
  // view is fitted to it.
  doc->InsertObject(mesh, nullptr, nullptr);
  doc->SetSelection(mesh, SELECTION_NEW);
  doc->SetMode(Mpoints);
  return FittedParallelView(doc, mesh, camera, width, height);
}

bool StandardPerspectiveCamera(ViewCamera* cam) {
  // Not a session document: that would become the active one, whose views DrawViews draws.
  BaseDocument* doc = BaseDocument::Alloc();
  const bool made = doc && hostctl::AddStandardViews(doc);
  // The first standard view's camera is copied out before the temporary document is freed.
  if (made) *cam = GetBaseDraw(doc, 0)->GetEditorViewCamera();
  BaseDocument::Free(doc);
  return made;
}

BaseDraw* FittedParallelView(BaseDocument* doc, BaseObject* op, const std::string& camera, LONG width,
                             LONG height) {
  // Only the parallel cameras are accepted here; perspective is refused before FittedView could
  // choose it.
  if (camera == "perspective") {
    std::fprintf(stderr, "unknown camera %s (front, top, right)\n", Quote(camera).c_str());
    return nullptr;
  }
  return FittedView(doc, op, camera, width, height);
}

BaseDraw* FittedView(BaseDocument* doc, BaseObject* op, const std::string& camera, LONG width, LONG height) {
  if (!doc || !op) {
    std::fprintf(stderr, "no object to fit a view to\n");
    return nullptr;
  }
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    std::fprintf(stderr, "view size %dx%d is not between 1x1 and 8192x8192\n", width, height);
    return nullptr;
  }
  // place stays null for perspective, which selects the second branch below.
  LMatrix (*place)(const LVector&, LReal) = nullptr;
  if (camera == "front") place = FrontCameraMatrix;
  else if (camera == "top") place = TopCameraMatrix;
  else if (camera == "right") place = RightCameraMatrix;
  if (!place && camera != "perspective") {
    std::fprintf(stderr, "unknown camera %s (front, top, right, perspective)\n", Quote(camera).c_str());
    return nullptr;
  }
  LVector corners[8];
  WorldBoxCorners(op, corners);
  // After a rotation the world corners no longer line up with the axes, so their bounds are taken
  // again to find the centre.
  LVector lo = corners[0], hi = corners[0];
  for (const LVector& c : corners) {
    lo = LVector(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
    hi = LVector(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
  }
  const LVector centre = (lo + hi) * 0.5;
  // Example: 480 x 320 gives a margin of 32, leaving 208 pixels across and 128 up on each side of
  // the centre.
  const LReal margin = std::min(width, height) / 10.0;
  // Room on either side of the frame's centre for the box.
  const LReal roomX = width / 2.0 - margin, roomY = height / 2.0 - margin;
  ViewCamera cam;
  if (place) {
    cam.projection = PROJECTION_PARALLEL;
    // Far enough back that the whole box lies in front of the camera.
    cam.mg = place(centre, 1000 + (hi - lo).GetLength());
    // Half the box's extent along the screen's axes (the camera's x and y axes).
    LReal across = 0, up = 0;
    for (const LVector& c : corners) {
      across = std::max(across, std::fabs((c - centre) * cam.mg.v1));
      up = std::max(up, std::fabs((c - centre) * cam.mg.v2));
    }
    // An axis with no extent sets no limit; a box with none at all leaves zoom infinite and falls
    // back to 1. Example: across 2, up 1 with 208 and 128 of room gives min(104, 128) = 104.
    LReal zoom = HUGE_VAL;
    if (across > 0) zoom = std::min(zoom, roomX / across);
    if (up > 0) zoom = std::min(zoom, roomY / up);
    cam.zoom = std::isfinite(zoom) && zoom > 0 ? zoom : 1.0;
  } else {
    if (!StandardPerspectiveCamera(&cam)) {
      PrintOutOfMemory();
      return nullptr;
    }
    // A corner q (relative to the centre, in camera axes) at eye distance d projects f·q.x /
    // (d + q.z) pixels from the frame's centre: the smallest d that keeps every corner within
    // the room, and in front of the eye.
    const LReal f = width * cam.focus / cam.aperture;
    LReal distance = 0;
    bool extent = false;
    for (const LVector& c : corners) {
      const LVector q((c - centre) * cam.mg.v1, (c - centre) * cam.mg.v2, (c - centre) * cam.mg.v3);
      extent = extent || q.x != 0 || q.y != 0 || q.z != 0;
      // The last term keeps every corner just ahead of the eye, by a millionth of the box
      // diagonal.
      distance = std::max({distance, f * std::fabs(q.x) / roomX - q.z, f * std::fabs(q.y) / roomY - q.z,
                           -q.z + 1e-6 * (hi - lo).GetLength()});
    }
    // The eye backs off along the camera's view axis; a box with no extent gets a fixed distance
    // of 800.
    cam.mg.off = centre - cam.mg.v3 * (extent ? distance : 800.0);
  }
  ViewFrame frame;
  // Right and bottom are inclusive pixel indices, so a 256-wide view spans 0..255.
  frame.right = width - 1;
  frame.bottom = height - 1;
  BaseDraw* bd = hostctl::AddView(doc, frame, &cam);
  if (!bd) PrintOutOfMemory();
  return bd;
}

bool SaveViewPng(BaseDraw* bd, const std::string& path) {
  // The view is drawn first so the rasterized image shows the document's current state.
  DrawViews(DRAWVIEWS_TOOL_REDRAW, bd);
  hostctl::ViewImage img;
  hostctl::RasterizeDrawing(*bd, img);
  return HostWrite([&] { return hostctl::SaveViewImage(img, Filename(path.c_str())) == IMAGE_OK; }, path);
}

}  // namespace plughost
