// Scene controls that only tests and the host program use: recorded events, freeing every
// document, and reading and writing polygon objects as Wavefront OBJ files. Plug-ins never call
// these.
#pragma once

#include <string>
#include <vector>

#include "c4d_scene.h"

namespace hostctl {

// One EventAdd (special 0: id = flags) or SpecialEventAdd (special 1: id = type, p1, p2).
struct RecordedEvent {
  LONG special;
  LONG id;
  VULONG p1, p2;
};
std::vector<RecordedEvent> Events();
void ClearEvents();

// Frees every document in the host's list and the world plug-in data.
void FreeAllDocuments();

// Wavefront OBJ files (host/README.md, "OBJ files"). ReadObjFile gives a new polygon object
// (caller owns it) or NULL with *error set; WriteObjFile writes the points and polygons of op and
// answers FALSE with *error set when the file cannot be written.
PolygonObject* ReadObjFile(const std::string& path, std::string* error);
Bool WriteObjFile(const PolygonObject* op, const std::string& path, std::string* error);

}  // namespace hostctl
