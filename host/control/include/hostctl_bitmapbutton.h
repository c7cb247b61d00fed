// The attribute manager asking a node for the image of a bitmap button.
#pragma once

#include "c4d_bitmapbutton.h"

namespace hostctl {

// Sends MSG_DESCRIPTION_GETBITMAP for parameter id to node and answers the bitmap the node handed
// over (the caller frees it with BaseBitmap::Free), or NULL when it handed none.
BaseBitmap* RequestDescriptionBitmap(BaseList2D* node, const DescID& id);

}  // namespace hostctl
