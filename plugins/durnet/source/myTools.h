// Small scene helpers of the UV-to-mesh plug-in: the active tag of a type and the feeding of node
// identities and dirty counters into a change checksum (the toolkit's CRC-32, mychecksum.h).
#pragma once

#include "c4d.h"
#include "mychecksum.h"

// The first tag of op (in tag order) that is an instance of type and selected (BIT_ACTIVE), or
// NULL; NULL for a NULL op.
BaseTag* GetFirstActiveTag(const BaseObject* op, LONG type);

// Feeds the node's two identity words, first word first; -1 and -1 for a NULL node.
void FeedIdentity(Checksum& sum, const BaseList2D* node);
// Feeds the identity words and then the data counter (GetDirty(DIRTY_DATA)) of tag; 0 as the
// counter for a NULL tag.
void FeedTag(Checksum& sum, const BaseTag* tag);
