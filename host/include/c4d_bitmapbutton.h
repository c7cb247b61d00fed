// Bitmap buttons in descriptions: the value a node gives for such a parameter (custom data type
// 1001053), and the message with which the host asks the node for the button's image.
#pragma once

#include "c4d_bitmap.h"
#include "c4d_container.h"
#include "c4d_scene_atom.h"

enum {
  CUSTOMDATATYPE_BITMAPBUTTON = 1001053,
  // Sent to a node for the image of one of its bitmap buttons; data: DescriptionGetBitmap.
  MSG_DESCRIPTION_GETBITMAP = 27
};

// What a node answers when its bitmap button is read: the node, the parameter and a counter the
// node raises when the image should be asked for again.
class BitmapButtonStruct : public CustomDataType {
 public:
  BitmapButtonStruct() = default;
  BitmapButtonStruct(BaseList2D* t_node, const DescID& t_id, LONG t_dirty) : node(t_node), id(t_id), dirty(t_dirty) {}
  LONG GetCustomTypeId() const override { return CUSTOMDATATYPE_BITMAPBUTTON; }
  CustomDataType* Clone() const override;
  Bool IsEqual(const CustomDataType& other) const override;

  BaseList2D* node = nullptr;
  DescID id;
  LONG dirty = 0;
};

// The data of MSG_DESCRIPTION_GETBITMAP: the node puts a bitmap it made with BaseBitmap::Alloc
// into bmp (leaving it NULL when it has none); the host owns it from then on.
struct DescriptionGetBitmap {
  DescID id;
  BaseBitmap* bmp = nullptr;
};
