// Bitmap-button data and the host's request for a button's image.
#include "c4d_bitmapbutton.h"

#include <new>

#include "hostctl_bitmapbutton.h"

CustomDataType* BitmapButtonStruct::Clone() const {
  // Copies node, id and dirty; nothrow new answers NULL instead of throwing when memory runs out.
  return new (std::nothrow) BitmapButtonStruct(node, id, dirty);
}

Bool BitmapButtonStruct::IsEqual(const CustomDataType& other) const {
  // Any other custom data type fails the cast and compares unequal.
  const BitmapButtonStruct* o = dynamic_cast<const BitmapButtonStruct*>(&other);
  return o && o->node == node && o->id == id && o->dirty == dirty;
}

namespace hostctl {

// Answers the bmp the node's message handler left in data, or NULL for a NULL node.
BaseBitmap* RequestDescriptionBitmap(BaseList2D* node, const DescID& id) {
  if (!node) return nullptr;
  DescriptionGetBitmap data;
  data.id = id;
  node->Message(MSG_DESCRIPTION_GETBITMAP, &data);
  return data.bmp;
}

}  // namespace hostctl
