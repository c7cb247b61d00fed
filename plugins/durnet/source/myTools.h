// Small scene helpers of the UV-to-mesh plug-in: the active tag of a type and the feeding of a
// tag's identity and dirty counter into a change checksum (the toolkit's CRC-32, mychecksum.h;
// node identities through FeedNodeIdentity of myc4dtools.h, -1 and -1 for a NULL node).
#pragma once

#include "c4d.h"
#include "myc4dtools.h"

// The first tag of op (in tag order) that is an instance of type and selected (BIT_ACTIVE), or
// NULL; NULL for a NULL op.
BaseTag* GetFirstActiveTag(const BaseObject* op, LONG type);

// Feeds the identity words and then the data counter (GetDirty(DIRTY_DATA)) of tag; 0 as the
// counter for a NULL tag.
void FeedTag(Checksum& sum, const BaseTag* tag);
