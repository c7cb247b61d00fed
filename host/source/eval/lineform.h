// Line forms of splines (docs/host/evaluation.md, "Scene evaluation").
#pragma once

#include "c4d_scene.h"

// The line form of sp: a new line object with sp's name and local matrix, its control points and
// the points its type and interpolation put between them, and a segment tag (one entry per
// segment of sp, closed as it is). Vertex maps come along only when the points are the control
// points. NULL when memory is short.
LineObject* BuildLineForm(const SplineObject* sp);
