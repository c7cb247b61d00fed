// Host conveniences: printf-style formatting into a host String or onto the host console, the
// phong settings of a polygon object, tag lookup by name, a node's settings container and the
// feeding of node identities into a change checksum.
#pragma once

#include "c4d.h"
#include "mychecksum.h"

// Formats like printf into a 2048-byte buffer (output beyond 2047 characters is cut) and returns
// the text as a host String.
String FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats like FormatString and prints the text as one line on the host console.
void GePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads the first phong tag of op: has = 1 and angleLimit, angle (radians) and useEdges from the
// tag's container, each with its default (FALSE, pi, FALSE) when the id is missing. Without a
// phong tag (or without op) has = 0 and the other three are left as they were.
void GetPhongSettings(PolygonObject* op, LONG& has, LONG& angleLimit, Real& angle, LONG& useEdges);

// The first tag of op, in tag order, that is an instance of type and whose name equals name.
// NULL for an empty name, a negative type, a missing op or no match.
BaseTag* FindTagByName(const String& name, BaseObject* op, LONG type);

// The settings container of node (GetDataInstance), or NULL when node is NULL or no BaseList2D.
inline BaseContainer* ContainerOf(GeListNode* node) {
  BaseList2D* n = dynamic_cast<BaseList2D*>(node);
  return n ? n->GetDataInstance() : nullptr;
}

// The identity word GetNodeIdentity gives for a NULL node (0xffffffff, -1 as a LONG).
constexpr ULONG kNoNodeIdentity = 0xFFFFFFFF;

// The two identity words of node (GetNodeIdentity, which also takes views), first word first;
// missing twice for a NULL node. Each caller keeps the value its stored checksums were made with.
template <class Node>
void NodeIdentityWords(const Node* node, ULONG missing, ULONG& first, ULONG& second) {
  first = second = missing;
  if (node) GetNodeIdentity(node, first, second);
}

// Feeds the two identity words of node (as NodeIdentityWords gives them) into sum.
template <class Node>
void FeedNodeIdentity(Checksum& sum, const Node* node, ULONG missing) {
  ULONG first, second;
  NodeIdentityWords(node, missing, first, second);
  sum.Update(first);
  sum.Update(second);
}
