// In/exclude lists (custom data type 1009290): an ordered list of weak links to scene objects with
// one flag word per entry, stored in a parameter container as custom data.
#pragma once

#include <vector>

#include "c4d_baselink.h"
#include "c4d_container.h"

class BaseList2D;
class BaseDocument;
class InclusionTable;

enum { CUSTOMDATATYPE_INEXCLUDE_LIST = 1009290 };

class InExcludeData : public CustomDataType {
 public:
  LONG GetCustomTypeId() const override { return CUSTOMDATATYPE_INEXCLUDE_LIST; }
  // A copy, or NULL when memory is short (GeData then holds nothing).
  CustomDataType* Clone() const override;
  // Same entries (the same nodes, in order, with the same flags).
  Bool IsEqual(const CustomDataType& other) const override;

  // Number of entries, the freed nodes' entries included (they resolve to NULL).
  LONG GetObjectCount() const { return LONG(entries_.size()); }
  // The node of entry i if it is still alive and, when doc is given, lies in doc; NULL for a
  // freed node, another document or an index out of range.
  BaseList2D* ObjectFromIndex(const BaseDocument* doc, LONG i) const;
  // Appends node with its flags; a node already listed only gets the new flags. FALSE for NULL.
  Bool InsertObject(BaseList2D* node, LONG flags);
  // Removes node's entry; FALSE when it is not listed.
  Bool DeleteObject(BaseList2D* node);
  // Index of node's entry, or -1.
  LONG GetObjectIndex(const BaseDocument* doc, const BaseList2D* node) const;
  LONG GetFlags(LONG i) const { return i >= 0 && i < GetObjectCount() ? entries_[size_t(i)].flags : 0; }
  // A table of the listed nodes that are alive and lie in doc (any document when doc is NULL),
  // for fast lookups during a render. An entry whose flag word shares a bit with
  // hierarchyFlags also admits every node below its node. Made with the host allocator; free it
  // with FreeInclusionTable. NULL when memory is short.
  InclusionTable* BuildInclusionTable(BaseDocument* doc, LONG hierarchyFlags) const;

 private:
  struct Entry {
    BaseLink link;
    LONG flags;
  };
  std::vector<Entry> entries_;
};

// The nodes of an in/exclude list at the time the table was built.
class InclusionTable : public HostAllocated {
 public:
  // TRUE when node is a listed node, or lies below a listed node whose entry admits its
  // hierarchy. FALSE for NULL.
  Bool Check(const BaseList2D* node) const;
  // The number of listed nodes in the table.
  LONG GetObjectCount() const { return LONG(nodes_.size()); }

 private:
  friend class InExcludeData;
  struct Entry {
    const BaseList2D* node;
    bool hierarchy;
  };
  std::vector<Entry> nodes_;
};

// Frees a table of BuildInclusionTable and sets table to NULL; NULL does nothing.
void FreeInclusionTable(InclusionTable*& table);
