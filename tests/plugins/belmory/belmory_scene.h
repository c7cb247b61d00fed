// The scene the belmory tests share: a listed, active document with a parallel front view at one
// pixel per unit, 640 × 480, where world (x, y, z) lies at screen (319.5 + x, 239.5 - y).
#pragma once

#include "c4d.h"
#include "c4d_view_document.h"
#include "hostctl_view.h"

namespace belmorytest {

constexpr Real kCx = 319.5f, kCy = 239.5f;

// Lists doc, makes it active and adds a front view (the active one when it is the first).
inline BaseDraw* AddFrontView(BaseDocument* doc) {
  InsertBaseDocument(doc);
  SetActiveDocument(doc);
  ViewCamera cam;
  cam.mg = FrontCameraMatrix(LVector(), 500);
  cam.projection = PROJECTION_PARALLEL;
  return hostctl::AddView(doc, ViewFrame(), &cam);
}

}  // namespace belmorytest
