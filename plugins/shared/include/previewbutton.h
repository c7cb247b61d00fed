// The bitmap button that shows a noise deformer's preview: what reading it answers, and the image
// handed to the host when it asks (message 27).
#pragma once

#include "c4d.h"

// Answers a read of the button: the bitmap-button data with node, id and the counter of reads of
// preview settings since the last time, which starts again at 0.
inline void AnswerPreviewButton(GeListNode* node, const DescID& id, GeData& t_data, LONG& flags, LONG& counter) {
  t_data = GeData(CUSTOMDATATYPE_BITMAPBUTTON, BitmapButtonStruct(dynamic_cast<BaseList2D*>(node), id, counter));
  flags |= DESCFLAGS_PARAM_DONE;
  counter = 0;
}

// Answers MSG_DESCRIPTION_GETBITMAP (data) when it asks for button: a w x h bitmap of 24 bits that
// draw(bm) fills, handed to the host; none when the bitmap cannot be made.
template <class Draw>
void HandPreview(void* data, LONG button, LONG w, LONG h, Draw draw) {
  DescriptionGetBitmap* request = static_cast<DescriptionGetBitmap*>(data);
  if (!request || request->id[0].id != button) return;
  BaseBitmap* bm = BaseBitmap::Alloc();
  if (!bm || bm->Init(w, h, 24) != IMAGE_OK) {
    BaseBitmap::Free(bm);
    return;
  }
  draw(bm);
  request->bmp = bm;
}
