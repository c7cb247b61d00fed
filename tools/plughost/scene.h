// What a command works in and on: a document that frees itself, OBJ meshes read and written, the
// phong tag of a surface read from OBJ, views fitted to an object and saved as PNG. Errors are
// printed here (to standard error); the callers only pick the exit code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "arguments.h"
#include "c4d.h"

namespace hostctl {
struct ObjFaces;
}

namespace plughost {

// --- Documents --------------------------------------------------------------------------------

// A new document in the host's list, made the active one, freed (with everything in it) when the
// holder goes. Get() is NULL when memory was short; "out of memory" is printed then.
class SessionDocument {
 public:
  SessionDocument();
  ~SessionDocument();
  SessionDocument(const SessionDocument&) = delete;
  SessionDocument& operator=(const SessionDocument&) = delete;
  BaseDocument* Get() const { return doc_; }
  BaseDocument* operator->() const { return doc_; }

 private:
  BaseDocument* doc_;
};

// Evaluates the document once (ExecutePasses with caches), showing progress as `what`. A Ctrl-C
// meanwhile makes every TestBreak answer TRUE, so the evaluation breaks off at the next one
// (kInterrupted). Prints why it failed: kFailed for a pass that did not finish or a deformer that
// answered FALSE, and (silently: plughost's main says why) for a pass during which the memory
// cap refused an allocation, since what it made may lack a part.
enum class EvalResult { kDone, kFailed, kInterrupted };
EvalResult Evaluate(BaseDocument* doc, const std::string& what);
// --- Meshes -----------------------------------------------------------------------------------

struct FreeObject {
  void operator()(PolygonObject* op) const { PolygonObject::Free(op); }
};
using MeshPtr = std::unique_ptr<PolygonObject, FreeObject>;

// Reads an OBJ file; NULL after printing why (the reader's error, or "<path>: no polygons" for a
// file without a polygon mesh). *faces (when given) tells which polygons and edges the file's
// faces and their sides became (hostctl::ObjFaces): users number faces and sides as the file
// writes them, and a face of five or more corners is several polygons.
MeshPtr ReadMesh(const std::string& path, hostctl::ObjFaces* faces = nullptr);
// The faces op is written as: what a user counts in the file, a face of five or more corners
// (an n-gon) one face. Throws std::bad_alloc when memory is short.
LONG FileFaceCount(const PolygonObject* op);
// Writes op as OBJ; false after printing why.
bool WriteMesh(const PolygonObject* op, const std::string& path);
// Writes the result of a command that moves points and reports
// "<k> of <n> points moved; wrote <path>" (CountMoved); `before` are the points it started from.
bool WriteMovedMesh(const std::vector<Vector>& before, const PolygonObject* after, const std::string& path);
// The points of `after` whose place differs from the same point of `before` by more than 1e-6 of
// the diagonal of before's bounding box: rounding (a turn by 0 degrees) is no move. Points beyond
// before's count count as moved.
LONG CountMoved(const std::vector<Vector>& before, const Vector* after, LONG count);
// A cube of eight points and six quads spanning -half..half on every axis; NULL when memory is
// short.
PolygonObject* NewCube(Real half);

// The phong tag a polygon surface read from OBJ gets (a file keeps no smoothing of its own, a
// host mesh carries a tag): `phong=<degrees>` turns the tag's angle limit on at that angle
// (0..180, default 80), `phong=off` gives no tag.
struct PhongOption {
  bool on = true;
  Real degrees = 80;
};
// The `phong=` key of generate and plaxor; its value is read by PhongSetting.
SettingSpec PhongKey();
// The phong= setting among args (the default without one); false after printing why its value
// is bad: "bad setting "phong=soft": not a number (degrees or off)", "... out of range (0..180 or
// off)".
bool PhongSetting(const Args& args, PhongOption* out);
// Gives op the phong tag the option asks for (nothing for "off"); false after printing
// "out of memory".
bool AddPhongTag(BaseObject* op, const PhongOption& phong);
// --- Views ------------------------------------------------------------------------------------

// Adds a parallel view of width × height pixels to doc (hostctl::AddView) looking at op's world
// bounds from camera "front", "top" or "right", centred on them and zoomed so that they fill the
// frame but for a margin of a tenth of its smaller side all round. Bounds without extent across
// the screen keep one pixel per unit. NULL after printing why (unknown camera, a size outside
// 1..8192, no object).
BaseDraw* FittedParallelView(BaseDocument* doc, BaseObject* op, const std::string& camera, LONG width = 640,
                             LONG height = 480);
// The same for the four cameras of the host's standard layout: "front", "top" and "right" as
// above, and "perspective", which looks from the standard perspective view's direction at the
// bounds' centre from the distance at which the corners of the bounds fill the frame but for
// the same margin (800 units when they have no extent).
BaseDraw* FittedView(BaseDocument* doc, BaseObject* op, const std::string& camera, LONG width = 640,
                     LONG height = 480);
// The camera of the host's standard perspective view (hostctl::AddStandardViews), read from a
// document of its own that is freed again; false when memory is short.
bool StandardPerspectiveCamera(ViewCamera* cam);
// What the tool commands start from: the mesh in doc (which owns it from here on), selected, in
// point mode, and a parallel view of width × height pixels fitted to it (FittedParallelView).
// NULL after printing why.
BaseDraw* ShowMeshForEditing(BaseDocument* doc, PolygonObject* mesh, const std::string& camera, LONG width = 640,
                             LONG height = 480);
// Draws the views (DrawViews DRAWVIEWS_TOOL_REDRAW), paints bd's drawing and saves it as a PNG;
// false after printing why it could not be written.
bool SaveViewPng(BaseDraw* bd, const std::string& path);

}  // namespace plughost
