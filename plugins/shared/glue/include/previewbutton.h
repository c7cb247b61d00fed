// The bitmap button that shows a noise deformer's preview, as the deformer's GetDParameter,
// SetDParameter and Message answer it: reads of the settings the preview shows are counted, a read
// of the button answers the count and starts it again, and the host's request for the image
// (message 27) gets one drawn from the deformer's parameters. The counter is the deformer's own.
#pragma once

#include "c4d.h"

// GetDParameter of parameter id: relevant says whether id is one the preview shows, and its read
// raises counter; a read of button answers the bitmap-button data with node, id and counter, which
// starts again at 0.
inline void PreviewGet(GeListNode* node, const DescID& id, GeData& t_data, LONG& flags, LONG& counter, LONG button,
                       Bool relevant) {
  if (relevant) ++counter;
  if (id[0].id != button) return;
  t_data = GeData(CUSTOMDATATYPE_BITMAPBUTTON, BitmapButtonStruct(dynamic_cast<BaseList2D*>(node), id, counter));
  flags |= DESCFLAGS_PARAM_DONE;
  counter = 0;
}

// SetDParameter of parameter id: a write to button is taken, with nothing to store.
inline void PreviewSet(const DescID& id, LONG& flags, LONG button) {
  if (id[0].id == button) flags |= DESCFLAGS_PARAM_DONE;
}

// Message type with data: MSG_DESCRIPTION_GETBITMAP for button gets a w x h bitmap of 24 bits that
// draw(*bc, bm) fills, handed to the host; none when bc is NULL or the bitmap cannot be made.
inline void PreviewMessage(LONG type, void* data, const BaseContainer* bc, LONG button, LONG w, LONG h,
                           void (*draw)(const BaseContainer&, BaseBitmap*)) {
  if (type != MSG_DESCRIPTION_GETBITMAP || !bc) return;
  DescriptionGetBitmap* request = static_cast<DescriptionGetBitmap*>(data);
  if (!request || request->id[0].id != button) return;
  BaseBitmap* bm = BaseBitmap::Alloc();
  if (!bm || bm->Init(w, h, 24) != IMAGE_OK) {
    BaseBitmap::Free(bm);
    return;
  }
  draw(*bc, bm);
  request->bmp = bm;
}
