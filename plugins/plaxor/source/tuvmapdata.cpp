/*
 * Implements the override tag. Init writes the tag's defaults. Message clamps the height factor
 * after every parameter write and runs the copy button. GetDDescription loads the tag's own
 * description before the base class adds its part. GetDEnabling ties the up vector's editability
 * to the up mode. CopyGeneratorSettings climbs from the tagged object to the nearest ID_AGENERATOR
 * and copies that generator's container into the tag.
 */
#include "tuvmapdata.h"

#include "plaxorids.h"

NodeData* TuvmapData::Alloc() { return gNew TuvmapData; }

Bool TuvmapData::Init(GeListNode* node) {
  BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  bc->SetLong(UVMAP_UPMODE, 1);
  bc->SetVector(UVMAP_UPVECTOR, Vector(0, 1, 0));
  bc->SetBool(UVMAP_VERTEXSCALE, FALSE);
  bc->SetBool(UVMAP_NEGATEHEIGHT, FALSE);
  bc->SetReal(UVMAP_HEIGHTFACTOR, 1.0f);
  bc->SetLong(UVMAP_MAPMODE, UVMAP_MAP_FRAMESANDPOINTS);
  bc->SetBool(UVMAP_RECURSE, TRUE);
  return TRUE;
}

void TuvmapData::CopyGeneratorSettings(BaseTag* tag) {
  BaseObject* x = tag->GetObject();
  while (x && x->GetType() != ID_AGENERATOR) x = x->GetUp();
  // A tag on an object with no generator at or above it, or on no object at all, changes nothing.
  if (!x) return;
  // Copies the generator's whole container into the tag's container, so the tag takes every
  // parameter the generator holds, not only the mapping ones.
  x->GetDataInstance()->CopyTo(tag->GetDataInstance());
  tag->Message(MSG_CHANGE);
  // The tagged object is looked up again and also gets MSG_CHANGE, besides the tag.
  if (BaseObject* op = tag->GetObject()) op->Message(MSG_CHANGE);
}

Bool TuvmapData::Message(GeListNode* node, LONG type, void* data) {
  if (type == MSG_DESCRIPTION_POSTSETPARAMETER) {
    BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
    // The negated comparison also catches NaN: -2 or NaN becomes 0, while a missing entry reads 0
    // and is left as it is.
    if (!(bc->GetReal(UVMAP_HEIGHTFACTOR, 0.0f) >= 0)) bc->SetReal(UVMAP_HEIGHTFACTOR, 0.0f);
  } else if (type == MSG_DESCRIPTION_COMMAND && data) {
    if (static_cast<DescriptionCommand*>(data)->id[0].id == TUVMAP_COPYSETTINGS)
      CopyGeneratorSettings(static_cast<BaseTag*>(node));
  }
  return TRUE;
}

Bool TuvmapData::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  // A description that cannot be loaded makes the call fail without setting DESCFLAGS_DESC_LOADED.
  if (!description || !description->LoadDescription(ID_TUVMAP)) return FALSE;
  flags |= DESCFLAGS_DESC_LOADED;
  return TagData::GetDDescription(node, description, flags);
}

Bool TuvmapData::GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                              const BaseContainer* itemdesc) {
  // The up vector is editable only while the up mode is not 1, so with Init's default mode 1 it
  // starts greyed out.
  if (id[0].id == UVMAP_UPVECTOR) return static_cast<BaseList2D*>(node)->GetDataInstance()->GetLong(UVMAP_UPMODE, 0) != 1;
  return TagData::GetDEnabling(node, id, t_data, flags, itemdesc);
}

Bool RegisterTuvwmap() {
  return RegisterTagPlugin(ID_TUVMAP, GeLoadString(IDS_TUVMAP), TUVMAP_INFO, TuvmapData::Alloc,
                           String("Tplaxor"), String("icon.tif"), 0);
}
